// Every map system of the shipped configuration file, through the Manual
// Input dialog: the program starts on the shipped file, and each system
// converts its own origin into itself with every output filled in.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "conversion/config_file.h"
#include "conversion/number_reader.h"
#include "ui/manual_form.h"
#include "ui/startup.h"
#include "ui_fixtures.h"

namespace zomerak::testing {
namespace {

TEST(ShippedSystems, EachConvertsItsOriginIntoItselfThroughTheDialog) {
  const std::string folder = ZOMERAK_SHIPPED_FOLDER;
  if (!QFileInfo::exists(QString::fromStdString(folder + "/" + kCfgFileName))) {
    GTEST_SKIP() << "no shipped ZOMERAK.CFG built in " << folder;
  }
  TestServices services;
  Store store;
  ASSERT_EQ(PrepareRun(store, folder, services.messages, services.busy, services.screen),
            StartupOutcome::Ready);
  store.FromSystemIndex = 1;
  store.ToSystemIndex = 1;
  QPointer<ManualForm> form = new ManualForm(store, services.all);
  form->show();
  auto* from = form->findChild<QComboBox*>("FromMapList");
  auto* to = form->findChild<QComboBox*>("ToMapList");
  for (int entry = 1; entry <= kTableSize; ++entry) {
    SCOPED_TRACE(TrimmedText(store.MapSystems[entry - 1].name));
    if (entry > 1) {
      QTest::keyClick(from, Qt::Key_Down);
      QTest::keyClick(to, Qt::Key_Down);
      QTest::keyClick(to, Qt::Key_Return);  // a stepped-to choice computes on Enter
    }
    ASSERT_EQ(store.FromSystemIndex, entry);
    ASSERT_EQ(store.ToSystemIndex, entry);
    // The origin, typed afresh in geographic form.
    const MapSystem& m = store.MapSystems[entry - 1];
    auto* latitude = form->findChild<QLineEdit*>("Text1(0)");
    auto* longitude = form->findChild<QLineEdit*>("Text1(1)");
    latitude->setText(QString::number(m.originLatitude, 'g', 15));
    longitude->setText(QString::number(m.originLongitude, 'g', 15));
    QTest::mouseClick(form->findChild<QWidget*>("CalcButn"), Qt::LeftButton);
    EXPECT_TRUE(services.messages.log.empty()) << services.messages.log.front().text;
    services.messages.log.clear();
    for (int i = 24; i <= 33; ++i) {
      EXPECT_FALSE(form->findChild<QLabel*>(QStringLiteral("Label1(%1)").arg(i))->text().isEmpty()) << i;
    }
    const double fromEast = LeadingNumber(form->findChild<QLineEdit*>("Text1(2)")->text().toStdString());
    const double toEast = LeadingNumber(form->findChild<QLabel*>("Label1(26)")->text().toStdString());
    const double fromNorth = LeadingNumber(form->findChild<QLineEdit*>("Text1(3)")->text().toStdString());
    const double toNorth = LeadingNumber(form->findChild<QLabel*>("Label1(27)")->text().toStdString());
    // Metres. The shift to WGS 84 and back is the small-angle reverse, not
    // an exact inverse: millimetres for rotations of several seconds, a few
    // centimetres at the apex of the Belgian Lambert cone.
    EXPECT_NEAR(toEast, fromEast, 0.05);
    EXPECT_NEAR(toNorth, fromNorth, 0.05);
  }
  delete form.data();
}

}  // namespace
}  // namespace zomerak::testing
