/*
 * Wraps a JSON value and refuses any value but an object at construction.
 */
#include "core/ZELJsonWrap.h"

#include <stdexcept>

ZELJsonWrap::ZELJsonWrap (nlohmann::json value)
    : mValue (std::move (value))
{
    if (! mValue.is_object())
        throw std::invalid_argument ("ZELJsonWrap must be constructed with an object");
}
