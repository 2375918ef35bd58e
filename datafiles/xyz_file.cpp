#include "datafiles/xyz_file.h"

#include "datafiles/text_helpers.h"

namespace zomerak {

void ReadXyzLine(LineContext& line) {
  Store& s = line.store;
  PointRecord& p = s.FromPoint;
  line.LineValid = false;
  std::string_view rest = line.text;
  const std::string_view e = NextItem(rest);
  const std::string_view n = NextItem(rest);
  const std::string_view h = NextItem(rest);
  if (!e.empty()) RunStep([&] { p.east = ReadLength(e, s); });
  if (!n.empty()) RunStep([&] { p.north = ReadLength(n, s); });
  if (!h.empty()) {
    RunStep([&] { p.height = ReadLength(h, s); });
    line.LineValid = true;
  }
  if (line.LineValid) SolveFromGrid(line);
}

void WriteXyzLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  std::string& out = line.outputLine;
  NumberBuffer b;
  AppendFitRight(out, LengthText(b, p.east, line), 12);
  out.push_back(kBlank);
  AppendFitRight(out, LengthText(b, p.north, line), 12);
  out.push_back(kBlank);
  AppendFitRight(out, LengthText(b, p.height, line), 9);
}

}  // namespace zomerak
