// The Manual Input dialog's two map-system lists ("&From:", "&To:"): their
// filling, the choice a user makes in them, and the positions of the systems
// the shown values belong to, which a refused computation goes back to.
#pragma once

#include <QObject>
#include <functional>

#include "conversion/store.h"

class QComboBox;
class QTimer;
class QWidget;

namespace zomerak {

class SteppedList;

class ManualSystemLists : public QObject {
  Q_OBJECT

 public:
  // Makes FromMapList and ToMapList on parent. compute runs when a choice
  // is to be computed: at once for a pick from the open list, after
  // kListSettleMs for a system stepped to with a key or the wheel, and only
  // while store.FormReady is set.
  ManualSystemLists(Store& store, QWidget* parent, std::function<void()> compute);

  QComboBox* from() const;
  QComboBox* to() const;

  // Fills both lists with the 30 map-system names and selects entries
  // FromSystemIndex and ToSystemIndex of the store (no computation).
  void Fill();

  // The list positions of the systems the shown values were computed in;
  // -1 until a computation has been shown.
  int shownFrom() const { return shownFrom_; }
  void MarkShown(int fromPosition, int toPosition);
  // Selects the systems of the shown values again; nothing before any was shown.
  void RestoreShown();
  // Exchanges the FROM and TO choices (no computation).
  void Exchange();

  // Whether a system stepped to waits for kListSettleMs to pass.
  bool choicePending() const;
  // Forgets the waiting choice: a computation is under way.
  void StopWaiting();
  // Computes a waiting choice now; nothing when none waits.
  void Settle();

 private:
  void Chosen(bool stepped);

  Store& store_;
  std::function<void()> compute_;
  SteppedList* from_;
  SteppedList* to_;
  QTimer* settle_;
  int shownFrom_ = -1;
  int shownTo_ = -1;
};

}  // namespace zomerak
