#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/internal.h"
#include "merivo/delimited_table.h"

namespace merivo {

// The separator of a delimited text: whichever of ';', tab and ',' occurs
// most often outside quotes in its first line that is not blank; ';' when
// none does, and on a tie in that order.
char DetectSeparator(std::string_view text);

// Splits the text into records: lines end with CR LF, LF or CR; a cell that
// begins with '"' runs to the next '"' that is not doubled, separators and
// line breaks included, and "" in it stands for one '"'. Every record is
// returned, blank ones included. A cell that goes on after its closing quote
// keeps that text and marks its record. Throws RosterError for a quote that
// is never closed.
std::vector<DelimitedRecord> SplitRecords(std::string_view text, char separator);

// Whether every cell of the record is empty or holds only blanks.
bool IsBlankRecord(const DelimitedRecord& record);

}  // namespace merivo
