/*
 * Copies the store's settings into a value of its own. Height models are fetched here too, so a
 * model that cannot be had throws before there are options to run with.
 */
#include "conversion/run_options.h"

#include "conversion/run_grids.h"
#include "conversion/store.h"

namespace zomerak {

RunOptions RunOptionsFrom(const Store& store) {
  RunOptions o;
  o.metresPerUnit = store.MetresPerUnit;
  o.unitsPerMetre = store.UnitsPerMetre;
  o.heights = HeightRuleOf(store);
  o.decimalDegrees = store.DecimalDegrees != 0;
  o.lengthFormat = store.LengthFormat;
  o.angleFormat = store.AngleFormat;
  o.fixedToZone = store.FixedToZone;
  o.inputFileType = store.InputFileType;
  o.outputFileType = store.OutputFileType;
  o.inputFieldMask = store.InputFieldMask;
  o.outputFieldMask = store.OutputFieldMask;
  return o;
}

}  // namespace zomerak
