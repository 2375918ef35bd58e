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
  if (!e.empty()) ReadStep(line, [&] { p.east = ReadLength(e, s); });
  if (!n.empty()) ReadStep(line, [&] { p.north = ReadLength(n, s); });
  if (!h.empty()) {
    ReadStep(line, [&] { p.height = ReadLength(h, s); });
    line.LineValid = true;
  }
  if (line.LineValid) SolveFromGrid(line);
}

void WriteXyzLine(LineContext& line) {
  const PointRecord& p = line.store.ToPoint;
  std::string& out = line.outputLine;
  AppendLengthField(out, p.east, 12, line);
  out.push_back(kBlank);
  AppendLengthField(out, p.north, 12, line);
  out.push_back(kBlank);
  AppendLengthField(out, p.height, 9, line);
}

}  // namespace zomerak
