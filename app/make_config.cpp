// zomerak-make-config: writes the shipped ZOMERAK.CFG from its readable
// source, data/definitions.txt. Used by the build only.
//
//   zomerak-make-config <definitions.txt> <ZOMERAK.CFG>
//
// A fault in the source is reported as "<file>:<line>: field <name>: reason"
// and nothing is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "conversion/config_file.h"
#include "conversion/definitions_text.h"
#include "conversion/store.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zomerak-make-config <definitions.txt> <ZOMERAK.CFG>\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": cannot be read\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  zomerak::Store store;
  try {
    zomerak::ApplyDefinitions(zomerak::ParseDefinitions(text), store);
  } catch (const zomerak::DefinitionsError& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  const std::vector<std::uint8_t> bytes = zomerak::EncodeConfig(store);

  // Written beside the target and renamed, so that a failed run never leaves
  // a half-written file that the build takes for up to date.
  const std::string target = argv[2];
  const std::string partial = target + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::cerr << partial << ": cannot be written\n";
      std::remove(partial.c_str());
      return 1;
    }
  }
  if (std::rename(partial.c_str(), target.c_str()) != 0) {
    std::cerr << target << ": cannot be replaced\n";
    std::remove(partial.c_str());
    return 1;
  }
  return 0;
}
