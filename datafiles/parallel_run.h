// ProcessFile's run on several workers: the input is read in order into
// blocks of whole lines, the blocks are converted side by side, and written
// in input order by one stage that also settles what carries from line to
// line, so that the output is what the plain run gives.
#pragma once

#include "datafiles/run_steps.h"

namespace zomerak {

// Reads, converts and writes the input of run on workers (2 or more)
// threads up to its end or end mark, a file failure or the user's stop, as
// the plain loop does. Gives whether the user stopped it; left receives the
// lines read ahead that a stop left unwritten. An exception of a worker or
// a service passes to the caller once no block is in flight.
bool ConvertLinesOnWorkers(RunParts& run, unsigned workers, LinesLeft& left);

}  // namespace zomerak
