#include "ui/manual_lists.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include "ui/list_controls.h"
#include "ui/manual_form.h"

namespace zomerak {

// A map-system list that tells whether the choice it reports was stepped to
// with a key or the wheel (the user may be passing through) or picked from
// its open list (the user means it).
class SteppedList : public QComboBox {
 public:
  explicit SteppedList(QWidget* parent) : QComboBox(parent) {}
  bool stepping() const { return stepping_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    stepping_ = true;
    QComboBox::keyPressEvent(event);
    stepping_ = false;
  }
  void wheelEvent(QWheelEvent* event) override {
    stepping_ = true;
    QComboBox::wheelEvent(event);
    stepping_ = false;
  }

 private:
  bool stepping_ = false;
};

ManualSystemLists::ManualSystemLists(Store& store, QWidget* parent, std::function<void()> compute)
    : QObject(parent), store_(store), compute_(std::move(compute)) {
  from_ = new SteppedList(parent);
  from_->setObjectName(QStringLiteral("FromMapList"));
  to_ = new SteppedList(parent);
  to_->setObjectName(QStringLiteral("ToMapList"));
  settle_ = new QTimer(this);
  settle_->setSingleShot(true);
  settle_->setInterval(kListSettleMs);
  connect(settle_, &QTimer::timeout, this, [this] {
    if (store_.FormReady) {
      compute_();
    } else {
      settle_->start();  // another computation is under way; this one follows it
    }
  });
  for (SteppedList* list : {from_, to_}) {
    connect(list, &QComboBox::activated, this, [this, list] { Chosen(list->stepping()); });
  }
}

QComboBox* ManualSystemLists::from() const { return from_; }
QComboBox* ManualSystemLists::to() const { return to_; }

void ManualSystemLists::Fill() {
  ComboList from(*from_);
  ComboList to(*to_);
  FillMapSystemList(store_, from);
  FillMapSystemList(store_, to);
  from_->setCurrentIndex(store_.FromSystemIndex - 1);
  to_->setCurrentIndex(store_.ToSystemIndex - 1);
}

void ManualSystemLists::MarkShown(int fromPosition, int toPosition) {
  shownFrom_ = fromPosition;
  shownTo_ = toPosition;
}

void ManualSystemLists::RestoreShown() {
  if (shownFrom_ < 0) return;  // nothing shown yet: no system to go back to
  from_->setCurrentIndex(shownFrom_);
  to_->setCurrentIndex(shownTo_);
}

void ManualSystemLists::Exchange() {
  const int fromPosition = from_->currentIndex();
  const int toPosition = to_->currentIndex();
  from_->setCurrentIndex(toPosition);
  to_->setCurrentIndex(fromPosition);
}

bool ManualSystemLists::choicePending() const { return settle_->isActive(); }

void ManualSystemLists::StopWaiting() { settle_->stop(); }

void ManualSystemLists::Settle() {
  if (settle_->isActive()) compute_();
}

void ManualSystemLists::Chosen(bool stepped) {
  if (!store_.FormReady) return;
  if (stepped) {
    settle_->start();
  } else {
    compute_();
  }
}

}  // namespace zomerak
