// The busy pointer shown around long steps. The desktop program sets the
// mouse pointer; the command-line tool and the tests pass NoBusyPointer or a
// recording double.
#pragma once

namespace zomerak {

class BusyPointer {
 public:
  virtual ~BusyPointer() = default;
  // true: show the busy pointer; false: the normal pointer again.
  virtual void SetBusy(bool busy) = 0;
};

// For callers without a pointer to show.
class NoBusyPointer final : public BusyPointer {
 public:
  void SetBusy(bool) override {}
};

// Shows the busy pointer for its lifetime, also when the step throws.
class BusyScope {
 public:
  explicit BusyScope(BusyPointer& pointer) : pointer_(pointer) { pointer_.SetBusy(true); }
  ~BusyScope() { pointer_.SetBusy(false); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  BusyPointer& pointer_;
};

}  // namespace zomerak
