// The dialogs of the Edit menu and of a file conversion, opened on a small
// survey's store the way the program opens them, with their controls found
// by name: what the tests of each dialog, and the table of the ways out of
// them, share.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstring>
#include <string>
#include <utility>

#include "named_controls.h"
#include "ui/conv_pts_form.h"
#include "ui/file_conv_form.h"
#include "ui/file_xchg_form.h"
#include "ui/map_param_form.h"
#include "ui/sph_param_form.h"
#include "ui_fixtures.h"
#include "widget_input.h"

namespace zomerak::testing {

// Whether two tables hold the same bytes: a way out that drops the edits
// leaves the master table exactly as it was.
inline bool SameBytes(const SpheroidTable& a, const SpheroidTable& b) {
  return std::memcmp(a.data(), b.data(), sizeof(SpheroidTable)) == 0;
}
inline bool SameBytes(const MapSystemTable& a, const MapSystemTable& b) {
  return std::memcmp(a.data(), b.data(), sizeof(MapSystemTable)) == 0;
}

// What each dialog fixture holds: the store the dialog works on, recording
// doubles of the services it reports to, and the dialog once shown.
template <typename Form>
struct DialogFixture {
  Store store = SurveyStore();
  TestServices services;
  RecordingMessages& messages = services.messages;
  CountingBeeper& beeper = services.beeper;
  QPointer<Form> form;

  DialogFixture() = default;
  DialogFixture(const DialogFixture&) = delete;
  DialogFixture& operator=(const DialogFixture&) = delete;
  ~DialogFixture() { delete form.data(); }

  // Drops the dialog shown before, then shows a new one made of args as the
  // active window.
  template <typename... Args>
  void Show(Args&&... args) {
    delete form.data();
    form = new Form(std::forward<Args>(args)...);
    form->show();
    QApplication::setActiveWindow(form);
  }
  QPushButton* ok() const { return Child<QPushButton>(form.data(), kOkName); }
  QPushButton* cancel() const { return Child<QPushButton>(form.data(), kCancelName); }
};

// Sph_param_form, "Spheroid Parameters"
struct SpheroidEditor : DialogFixture<SphParamForm> {
  std::int16_t index;

  explicit SpheroidEditor(std::int16_t opening = 1) : index(opening) { Open(); }

  // As the Edit menu opens it: the working copy filled from the master table.
  void Open() {
    store.SpheroidEditCopy = store.Spheroids;
    Show(store, index, messages);
  }
  QLineEdit* field(int i) const { return Indexed<QLineEdit>(form.data(), "Text1", i); }
  void Leave(int i) const { QTest::keyClick(field(i), Qt::Key_Tab); }
  int limitMessages() const {
    int n = 0;
    for (const auto& m : messages.log) {
      n += m.kind == RecordedMessage::Notice && m.text == kOutsideLimits && m.title.empty() &&
           m.icon == MessageIcon::None;
    }
    return n;
  }
};

// map_param_form, "Mapping System Definition"
struct MapEditor : DialogFixture<MapParamForm> {
  explicit MapEditor(std::int16_t opening = 1) {
    store.MapSystemEditIndex = opening;
    // Entry 5: Lambert Conic with two parallels; 6: Skew Orthomorphic; 7: NZMG.
    store.MapSystems[4].projection = kLambertConic2;
    store.MapSystems[4].lambertLatitude1 = -36;
    store.MapSystems[4].lambertLatitude2 = -38;
    store.MapSystems[4].scaleFactor = 1;
    store.MapSystems[5].projection = kSkewOrthomorphic;
    store.MapSystems[5].rotation = 323.01328;
    store.MapSystems[6].projection = kNewZealandMapGrid;
    Open();
  }

  // As the Edit menu opens it: the working copy filled from the master table.
  void Open() {
    store.MapSystemEditCopy = store.MapSystems;
    Show(store, messages);
  }
  QLineEdit* field(int i) const { return Indexed<QLineEdit>(form.data(), "Text1", i); }
  QLabel* fieldLabel(int i) const { return Indexed<QLabel>(form.data(), "Label1", i); }
  QRadioButton* projectionButton(int i) const { return Indexed<QRadioButton>(form.data(), "Option1", i); }
  QRadioButton* zoneButton(int i) const { return Indexed<QRadioButton>(form.data(), "Option2", i); }
  void Ok() const { QTest::mouseClick(ok(), Qt::LeftButton); }
  int questions() const { return messages.Count(RecordedMessage::Question); }
};

// Conv_Pts_Form, "Conversion Parameters"
struct Parameters : DialogFixture<ConvPtsForm> {
  Parameters() {
    // Entry 5: UTM with its origin on 153 E, the middle of zone 56.
    store.MapSystems[4].originLongitude = 153;
    // Entry 6: a system naming a spheroid the table does not have.
    store.MapSystems[5].spheroidIndex = 31;
  }
  void Open() { Show(store, messages); }
  // MapList(0) and UnitList(0) are the FROM side, (1) the TO side.
  QComboBox* mapList(int side) const { return Indexed<QComboBox>(form.data(), "MapList", side); }
  QComboBox* unitList(int side) const { return Indexed<QComboBox>(form.data(), "UnitList", side); }
  // GeoidHgt(0) is "&Spheroidal", (1) "&Geoidal".
  QRadioButton* heightButton(int i) const { return Indexed<QRadioButton>(form.data(), "GeoidHgt", i); }
  void Ok() const { QTest::mouseClick(ok(), Qt::LeftButton); }
};

// File_Conv_Form, "Text Data File Format"
struct Format : DialogFixture<FileConvForm> {
  Format(std::int16_t inputType, std::int16_t outputType, std::uint16_t inputMask,
         std::uint16_t outputMask) {
    store.InputFileType = inputType;
    store.OutputFileType = outputType;
    store.InputFieldMask = inputMask;
    store.OutputFieldMask = outputMask;
  }
  void Open() { Show(store, beeper); }
  QLabel* label(int i) const { return Indexed<QLabel>(form.data(), "Label1", i); }
  // In_Chk(0..2): name, height, rest of line; In_Opt(0..2): latitude and
  // longitude, easting and northing, geocentric; Out_Chk(0..5) the output items.
  QCheckBox* inputCheck(int i) const { return Indexed<QCheckBox>(form.data(), "In_Chk", i); }
  QRadioButton* inputOption(int i) const { return Indexed<QRadioButton>(form.data(), "In_Opt", i); }
  QCheckBox* outputCheck(int i) const { return Indexed<QCheckBox>(form.data(), "Out_Chk", i); }
  std::string inputPreview() const { return label(0)->text().toStdString(); }
  std::string outputPreview() const { return label(1)->text().toStdString(); }
};

// File_Xchg_Form, "File Format Interchange"
struct Interchange : DialogFixture<FileXchgForm> {
  Interchange(std::int16_t in, std::int16_t out) {
    store.InputFileType = in;
    store.OutputFileType = out;
  }
  void Open() { Show(store); }
  // From_Opt(type) and To_Opt(type), file type 1..6.
  QRadioButton* fromOption(int type) const { return Indexed<QRadioButton>(form.data(), "From_Opt", type); }
  QRadioButton* toOption(int type) const { return Indexed<QRadioButton>(form.data(), "To_Opt", type); }
};

}  // namespace zomerak::testing
