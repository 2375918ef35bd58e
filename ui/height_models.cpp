/*
 * Fills and reads the combo boxes in which a user picks a height reference. Row 0 stands for the
 * spheroid and later rows for geoid models; outside the list, row 0 is an empty string. Names
 * cross to and from Qt through PathToQt and PathFromQt.
 */
#include "ui/height_models.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "conversion/grid_search.h"
#include "ui/qt_text.h"

namespace zomerak {

std::vector<std::string> GeoidModelNames(const std::string& appFolder) {
  std::vector<std::string> names;
  for (const FoundGrid& found : ListGrids(GridFolders(appFolder), false)) {
    // Only the last extension is cut: "a.b.gtx" gives "a.b".
    const std::size_t dot = found.name.rfind('.');
    names.push_back(dot == std::string::npos ? found.name : found.name.substr(0, dot));
  }
  return names;
}

QComboBox* MakeHeightModelList(QWidget* parent, const QString& objectName, const std::vector<std::string>& models,
                               const std::string& chosen) {
  auto* list = new QComboBox(parent);
  list->setObjectName(objectName);
  list->addItem(QString::fromLatin1(kSpheroidalHeights));
  for (const std::string& model : models) list->addItem(PathToQt(model));
  list->setToolTip(QStringLiteral("Spheroidal: heights above the system's own spheroid; "
                                  "a geoid model: heights above that model (its grid file's name)"));
  SelectHeightModel(*list, chosen);
  return list;
}

std::string ChosenHeightModel(const QComboBox& list) {
  // No selection (-1) counts as row 0, so its caption is never returned as a model name.
  if (list.currentIndex() <= 0) return {};
  return PathFromQt(list.currentText());
}

void SelectHeightModel(QComboBox& list, const std::string& model) {
  const QSignalBlocker quiet(list);
  if (model.empty()) {
    list.setCurrentIndex(0);
    return;
  }
  const QString name = PathToQt(model);
  int at = -1;
  // Row 0 is skipped, so a model named like its caption still gets its own row.
  for (int i = 1; i < list.count() && at < 0; ++i) {
    if (list.itemText(i) == name) at = i;
  }
  if (at < 0) {
    list.addItem(name);
    at = list.count() - 1;
  }
  list.setCurrentIndex(at);
}

}  // namespace zomerak
