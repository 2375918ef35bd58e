// zomerak-convert-docs: writes zomerak-convert's manual page sections (an
// include file for help2man) or its bash completion from the declarations
// the tool parses with. Run by the build:
//   zomerak-convert-docs man-include FILE
//   zomerak-convert-docs bash-completion FILE
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/convert_command.h"
#include "app/convert_docs.h"

int main(int argc, char** argv) {
  using namespace zomerak::convert;
  if (argc != 3) {
    std::fprintf(stderr, "usage: zomerak-convert-docs man-include|bash-completion FILE\n");
    return 2;
  }
  const std::string what = argv[1];
  std::vector<CommandDeclaration> commands;
  for (const Command& c : Commands()) commands.push_back(c.declared);
  std::string text;
  if (what == "man-include") {
    text = ManInclude(ToolDeclarations(), commands);
  } else if (what == "bash-completion") {
    text = BashCompletion(ToolDeclarations(), commands);
  } else {
    std::fprintf(stderr, "zomerak-convert-docs: unknown kind \"%s\"\n", what.c_str());
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "zomerak-convert-docs: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
