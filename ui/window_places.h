// Where windows open: in the middle of their parent or their screen at
// first, and exactly where each was last closed and how large (frame, screen
// and maximised state, as QWidget::saveGeometry keeps them), kept between runs
// with QSettings (the configuration file has a fixed layout and no room for
// it). A kept place that no longer lies on a screen is moved onto the nearest
// one.
#pragma once

#include <QString>

class QWidget;

namespace zomerak {

// The file the places are kept in: by default an INI file in the user's
// configuration folder. An empty path keeps no places (nothing is read or
// written); the tests use that, or a file of their own.
void SetWindowPlacesFile(const QString& path);
QString WindowPlacesFile();
// The file for writing: WindowPlacesFile(), with the folders on its way that
// are missing made readable by the user alone (the folder is the one that
// keeps the user's own ZOMERAK.CFG); empty when no places are kept.
QString WindowPlacesFileForWriting();

// Restores window's place under key when it is first shown (before the
// window system maps it) and saves it whenever it is hidden or closed. With no
// place kept the window opens where its program moved it, else centred on its
// parent window, or on its screen when it has none. A place kept by an earlier version (top left and size)
// is still used when it lies on a screen. A window of fixed size gets back
// only its position. Only the group named key is written; other groups of
// the file stay as they are.
void KeepWindowPlace(QWidget& window, const QString& key);

// Moves window to the middle of the screen it is on: left = (screen width -
// window width) / 2 with the remainder dropped; top likewise. Does nothing
// without a screen.
void CentreOnScreen(QWidget& window);

}  // namespace zomerak
