// "Definition from EPSG": finds a projected system in PROJ's EPSG dataset by
// words or code, shows whether it can be taken (and, for the one chosen, its
// records, datum shift and the check figure against PROJ), and hands the
// definition to the spheroid or map-system editor on "&Use". The editor's own
// Ok and Cancel still decide whether anything reaches the tables.
#pragma once

#include <QDialog>
#include <memory>
#include <optional>

#include "conversion/store.h"
#include "epsg/epsg_catalogue.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace zomerak {

// What the definition is for: the spheroid editor takes the spheroid (the
// datum), the map-system editor the map system and, into an entry the user
// picks, its spheroid.
enum class EpsgUse { Spheroid, MapSystem };

// The spheroid entry (1..30) proposed for a map system's spheroid s: an entry
// of table holding the same numbers (a, 1/f, the seven shift parameters)
// first, then the first entry no map system of systems uses, then current.
int ProposedSpheroidEntry(const SpheroidTable& table, const MapSystemTable& systems, const Spheroid& s,
                          int current);

class EpsgDialog : public QDialog {
  Q_OBJECT

 public:
  // spheroids and systems are the editor's working tables (names for the
  // entry list, and the proposal); current is the entry the editor shows
  // (its spheroid for a map system).
  EpsgDialog(EpsgUse use, const SpheroidTable& spheroids, const MapSystemTable& systems, int current,
             QWidget* parent = nullptr);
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
  QPushButton* useButton() const { return use_; }

  // Lists the systems matching the search field.
  void Search();

 private:
  void RowChosen();
  void UseClicked();

  const SpheroidTable& spheroids_;
  const MapSystemTable& systems_;
  int current_;
  std::unique_ptr<epsg::Catalogue> catalogue_;
  QLineEdit* search_;
  QPushButton* find_;
  QTableWidget* results_;
  QPlainTextEdit* details_;
  QCheckBox* allowNoShift_;
  QComboBox* entries_ = nullptr;
  QPushButton* use_;
  std::optional<epsg::Definition> shown_;   // the definition in the details
  std::optional<epsg::Definition> chosen_;  // set by "&Use"
};

}  // namespace zomerak
