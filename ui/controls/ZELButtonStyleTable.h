#pragma once

#include "ui/controls/ZELButtonStyleBase.h"

#include <array>

/** The 41 button looks as one table: a row per ZELButtonStyle value with its painter class's name
    and the function that builds it. ZELButton::setButtonStyle builds painters only through it. */
namespace ZELButtonStyleTable
{
struct Row
{
    ZELButtonStyle value;
    const char* className;
    std::unique_ptr<ZELButtonStyleBase> (*create) (ZELButton* owner);
};

constexpr int numStyles = 41;

const std::array<Row, numStyles>& getRows();

/** A new painter of the value's style for the owner; null for a value outside 0 to 40. */
std::unique_ptr<ZELButtonStyleBase> create (ZELButtonStyle value, ZELButton* owner);
} // namespace ZELButtonStyleTable
