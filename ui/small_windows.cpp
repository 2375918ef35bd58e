/*
 * Implements three small windows that differ in how they may be closed. The splash closes itself
 * by a timer and is deleted with that close. The About window refuses every close request until Ok
 * has set its result. The progress window refuses close events altogether and is shown by Start
 * and hidden by Finish, so one window can serve several runs; its Cancel button only emits a
 * signal and leaves the stopping to whoever is connected.
 */
#include "ui/small_windows.h"

#include <QCloseEvent>
#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/artwork.h"
#include "ui/qt_text.h"
#include "ui/window_places.h"

namespace zomerak {

namespace {

// Joined by the compiler from adjacent literals, so ZOMERAK_VERSION must be defined as a quoted
// string.
inline constexpr const char* kVersionLine = "Version " ZOMERAK_VERSION;
inline constexpr const char* kReleaseLine = "Released December 2025";

// The product name's red in the splash and the About window.
const QColor kNameRed(190, 0, 0);

}  // namespace

SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("ZK_LOGO"));
  // The timer's close() also deletes the window, so it must be created with new, and a pointer
  // kept elsewhere is invalid afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Zomerak"));
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(40, 30, 40, 30);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setPixmap(GlobePicture(240));
  picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture);
  layout->addWidget(ProductName(36, kNameRed, this));
  auto* line = new QLabel(QStringLiteral("Geodetic calculator for surveyors and navigators"), this);
  line->setAlignment(Qt::AlignCenter);
  layout->addWidget(line);
  auto* version = new QLabel(QString::fromLatin1(kVersionLine), this);
  version->setAlignment(Qt::AlignCenter);
  layout->addWidget(version);
  adjustSize();
  CentreOnScreen(*this);

  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setSingleShot(true);
  // The time counts from construction, not from the moment the window is shown, and the timeout is
  // delivered by the event loop.
  timer_->setInterval(kSplashMilliseconds);
  connect(timer_, &QTimer::timeout, this, &QWidget::close);
  timer_->start();
}

AboutBox::AboutBox(QWidget* parent, const std::string& configInUse)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Zomerak"));
  setModal(true);

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(18);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture1"));
  picture->setPixmap(GlobePicture(96));
  // The picture spans rows 0 to 2 beside name, version and release, which is why the row counter
  // below starts at 3.
  grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);

  QLabel* name = ProductName(22, kNameRed, this);
  name->setObjectName(QStringLiteral("Label1(0)"));
  name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid->addWidget(name, 0, 1);
  auto* version = new QLabel(QString::fromLatin1(kVersionLine), this);
  version->setObjectName(QStringLiteral("Label2"));
  grid->addWidget(version, 1, 1);
  auto* release = new QLabel(QString::fromLatin1(kReleaseLine), this);
  release->setObjectName(QStringLiteral("Label3"));
  grid->addWidget(release, 2, 1);
  int row = 3;
  if (!configInUse.empty()) {
    // Paths as the file system spells them.
    QString text = PathToQt(configInUse);
    // Removes one final line break, which would show as an empty line at the end of the label.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    auto* config = new QLabel(text, this);
    config->setObjectName(QStringLiteral("Label4"));
    // A label otherwise guesses whether its text is rich text; a path holding markup characters
    // must appear exactly as it is.
    config->setTextFormat(Qt::PlainText);
    config->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(config, row++, 0, 1, 2);
  }

  auto* contact = new QFrame(this);
  contact->setObjectName(QStringLiteral("Frame1"));
  contact->setFrameShape(QFrame::StyledPanel);
  auto* contactLayout = new QVBoxLayout(contact);
  auto* contactText = new QLabel(
      QStringLiteral("Zomerak converts coordinates between map systems: single points\n"
                     "typed by hand, or whole data files in six line formats.\n\n"
                     "Questions and reports of faults: the Zomerak project,\n"
                     "through your surveying software administrator."),
      contact);
  contactLayout->addWidget(contactText);
  // With a configuration text the frame lands in row 4 and Ok in row 5; without one they move up
  // to rows 3 and 4.
  grid->addWidget(contact, row++, 0, 1, 2);

  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setDefault(true);
  ok->setAutoDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  grid->addWidget(ok, row, 0, 1, 2, Qt::AlignRight);
  grid->setSizeConstraint(QLayout::SetFixedSize);
  adjustSize();
  CentreOnScreen(*this);
}

// QDialog sends Escape here, so the empty body keeps the window open. Code that calls reject()
// gets no effect either.
void AboutBox::reject() {
  // Escape and the window manager's close request are not ways out.
}

void AboutBox::closeEvent(QCloseEvent* event) {
  // The result is Rejected until accept() sets it, so a close request that comes before Ok is
  // ignored and one that follows it goes through.
  if (result() == QDialog::Accepted) {
    event->accept();
  } else {
    event->ignore();
  }
}

ProgressWindow::ProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("ProgressBar"));
  setWindowTitle(QStringLiteral("Processing File..."));
  bar_->setObjectName(QStringLiteral("ProgressBar1"));
  bar_->setTextVisible(true);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  // Child widgets inherit the wait cursor set on the window below; the arrow shows that this
  // button can still be used.
  cancel_->setCursor(Qt::ArrowCursor);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // Disabled before the signal goes out, so a slot that lets events run cannot receive a second
    // click for the same run.
    cancel_->setEnabled(false);
    emit stopAsked();
  });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  layout->addWidget(bar_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  setCursor(Qt::WaitCursor);
  resize(380, sizeHint().height());
  CentreOnScreen(*this);
}

void ProgressWindow::Start(int minimum, int maximum, int value) {
  // The range comes first because QProgressBar ignores a value outside its current range: with 0
  // to 100 left from an earlier run, a value of 500 would be lost.
  bar_->setRange(minimum, maximum);
  bar_->setValue(value);
  bar_->setVisible(true);
  // Undoes the disabling left by a Cancel in an earlier run.
  cancel_->setEnabled(true);
  show();
  raise();
}

// A value outside the range given to Start leaves the bar where it was; with 0 to 200, a call with
// 201 changes nothing.
void ProgressWindow::SetValue(int value) { bar_->setValue(value); }

// Hiding sends no close event, so closeEvent cannot block it, and the window remains for the next
// Start.
void ProgressWindow::Finish() { hide(); }

void ProgressWindow::closeEvent(QCloseEvent* event) {
  // The window stays until the engine hides it; "&Cancel" stops the run.
  event->ignore();
}

}  // namespace zomerak
