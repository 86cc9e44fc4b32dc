#pragma once

#include "parameters/ZELParamInfo.h"

namespace ZELParameters
{
/** The number of host parameters; row j of the table is host parameter j. */
constexpr int NumParameters = 11;

/** Row index of the table, a copy of the record built once per process (its text
    conversions are shared); any other index gives the empty record (no mappings). The one
    place that defines the parameters' names, ids, ranges, defaults and text conversions.
    Message thread only: it allocates. */
ZELParamInfo getParameterInfo (int index);
} // namespace ZELParameters
