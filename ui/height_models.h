// The heights choice of each side in the conversion dialogs: "Spheroidal"
// (the height above the side's own spheroid) or a geoid model found in the
// grid folders (its .gtx file's base name, "egm96_15").
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "conversion/store.h"

class QComboBox;
class QWidget;

namespace zomerak {

// The first item of a heights list: heights above the side's own spheroid.
inline constexpr const char* kSpheroidalHeights = "Spheroidal";

// The base names of the geoid models (.gtx files) in the grid folders of the
// program at appFolder, as found, in the order ListGrids gives them.
std::vector<std::string> GeoidModelNames(const std::string& appFolder);

// A heights list named objectName: "Spheroidal", then models, with chosen
// selected (empty: "Spheroidal"). A chosen model that is not among models is
// listed after them, so the choice is shown as it is.
QComboBox* MakeHeightModelList(QWidget* parent, const QString& objectName, const std::vector<std::string>& models,
                               const std::string& chosen);

// The model chosen in a heights list; empty for "Spheroidal".
std::string ChosenHeightModel(const QComboBox& list);

// Selects model (empty: "Spheroidal") in a heights list without the list
// signalling; a model not listed is added at the end.
void SelectHeightModel(QComboBox& list, const std::string& model);

}  // namespace zomerak
