// "Definition from EPSG": finds a projected system in PROJ's EPSG dataset by
// words or code, shows whether it can be taken (and, for the one chosen, its
// records, datum shift and the check figure against PROJ), and hands the
// definition to the spheroid or map-system editor on "&Use". The editor's own
// Ok and Cancel still decide whether anything reaches the tables.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "conversion/spheroid_match.h"
#include "conversion/store.h"
#include "core/message_service.h"
#include "epsg/epsg_catalogue.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zomerak {

// What the definition is for: the spheroid editor takes the spheroid (the
// datum), the map-system editor the map system and, into an entry the user
// picks, its spheroid.
enum class EpsgUse { Spheroid, MapSystem };

// The question asked before "&Use" puts datum s into spheroid entry entry
// (1..30) of table, which holds other numbers: it names the entry, the map
// systems of systems that use it (but redefined, the map system the import
// redefines; 0 for none) and the entry that already holds s, if any. Lines
// end with CR LF.
std::string ReplaceSpheroidQuestion(const SpheroidTable& table, const MapSystemTable& systems, int entry,
                                    const Spheroid& s, int redefined);

class EpsgDialog : public QDialog {
  Q_OBJECT

 public:
  // spheroids and systems are the editor's working tables (names for the
  // entry list, and the proposal); current is the spheroid entry the editor
  // shows (the map system's spheroid for a map system), redefined the map
  // system the definition will replace (0 for the spheroid editor). "&Use"
  // asks through messages before the definition's datum replaces an entry
  // holding another one. Datum grids are looked for in GridFolders(appFolder).
  EpsgDialog(EpsgUse use, const SpheroidTable& spheroids, const MapSystemTable& systems, int current,
             int redefined, MessageService& messages, QWidget* parent = nullptr, const std::string& appFolder = {});
  ~EpsgDialog() override;

  // After "&Use": the definition taken and, for a map system, the spheroid
  // entry picked (1..30).
  const epsg::Definition& chosen() const { return *chosen_; }
  int spheroidEntry() const;

  QLineEdit* searchField() const { return search_; }
  QPushButton* searchButton() const { return find_; }
  QTableWidget* results() const { return results_; }
  QPlainTextEdit* details() const { return details_; }
  QCheckBox* allowNoShift() const { return allowNoShift_; }
  QComboBox* spheroidEntries() const { return entries_; }
  // What the chosen spheroid entry holds, beside the entry list.
  QLabel* entryNote() const { return entryNote_; }
  QPushButton* useButton() const { return use_; }

  // Lists the systems matching the search field.
  void Search();

 private:
  void RowChosen();
  void UseClicked();
  void ShowEntryNote();
  // The spheroid entry the datum goes into.
  int TargetEntry() const;

  const SpheroidTable& spheroids_;
  const MapSystemTable& systems_;
  int current_;
  int redefined_;
  MessageService& messages_;
  std::unique_ptr<epsg::Catalogue> catalogue_;
  QLineEdit* search_;
  QPushButton* find_;
  QTableWidget* results_;
  QPlainTextEdit* details_;
  QCheckBox* allowNoShift_;
  QComboBox* entries_ = nullptr;
  QLabel* entryNote_ = nullptr;
  QPushButton* use_;
  std::optional<epsg::Definition> shown_;   // the definition in the details
  std::optional<epsg::Definition> chosen_;  // set by "&Use"
};

}  // namespace zomerak
