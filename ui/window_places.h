// Where windows open: in the middle of their screen at first, and where each
// was last closed and how large, kept between runs with QSettings (the
// configuration file has a fixed layout and no room for it). A window placed
// by KeepWindowPlace opens where it was last closed, as long as that place
// still lies on a screen; otherwise it opens where it would have anyway.
#pragma once

#include <QString>

class QWidget;

namespace zomerak {

// The file the places are kept in: by default an INI file in the user's
// configuration folder. An empty path keeps no places (nothing is read or
// written); the tests use that, or a file of their own.
void SetWindowPlacesFile(const QString& path);
QString WindowPlacesFile();

// Restores window's place under key when it is first shown and saves it
// whenever it is hidden or closed. A window of fixed size gets back only its
// position.
void KeepWindowPlace(QWidget& window, const QString& key);

// Moves window to the middle of the screen it is on: left = (screen width -
// window width) / 2 with the remainder dropped; top likewise. Does nothing
// without a screen.
void CentreOnScreen(QWidget& window);

}  // namespace zomerak
