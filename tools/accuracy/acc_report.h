// The sweep as the documents show it: the tables with the reference's assumptions, and the plot.
#pragma once

#include <string>

#include "acc_compare.h"

namespace acc {

std::string MarkdownReport(const Sweep& sweep);
// The plot, drawn here rather than by a plotting tool so that it comes out the same everywhere.
std::string SvgPlot(const Sweep& sweep);

// Formats onto the end of `out`, however long the text.
__attribute__((format(printf, 2, 3))) void Append(std::string& out, const char* format, ...);

}  // namespace acc
