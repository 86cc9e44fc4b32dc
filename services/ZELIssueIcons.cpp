#include "services/ZELIssueIcons.h"

#include <cstring>

namespace ZELIssueIcons
{
namespace
{
// Drawn for this product: a warning triangle, a bell and a round mark, centred in the panel's
// icon strip (330 x 70) or in a small square (24 x 24).
const char urgentSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"330\" height=\"70\" viewBox=\"0 0 330 70\">"
    "<path d=\"M165 10 L194 60 L136 60 Z\" fill=\"none\" stroke=\"#E4572E\" stroke-width=\"5\" stroke-linejoin=\"round\"/>"
    "<rect x=\"162.5\" y=\"28\" width=\"5\" height=\"16\" rx=\"2.5\" fill=\"#E4572E\"/>"
    "<circle cx=\"165\" cy=\"51\" r=\"3\" fill=\"#E4572E\"/></svg>";

const char urgentSmallSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M12 3 L22 20 L2 20 Z\" fill=\"none\" stroke=\"#E4572E\" stroke-width=\"2\" stroke-linejoin=\"round\"/>"
    "<rect x=\"11\" y=\"9\" width=\"2\" height=\"6\" rx=\"1\" fill=\"#E4572E\"/>"
    "<circle cx=\"12\" cy=\"17.5\" r=\"1.2\" fill=\"#E4572E\"/></svg>";

const char bellSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"330\" height=\"70\" viewBox=\"0 0 330 70\">"
    "<path d=\"M147 50 C151 45 151 40 151 32 C151 23 157 16 165 16 C173 16 179 23 179 32 C179 40 179 45 183 50 Z\" "
    "fill=\"none\" stroke=\"#9B8CF2\" stroke-width=\"4\" stroke-linejoin=\"round\"/>"
    "<path d=\"M159 55 C160 59 170 59 171 55\" fill=\"none\" stroke=\"#9B8CF2\" stroke-width=\"4\" stroke-linecap=\"round\"/></svg>";

const char bellSmallSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M5 17 C6.5 15 6.5 13 6.5 10 C6.5 6.5 9 4 12 4 C15 4 17.5 6.5 17.5 10 C17.5 13 17.5 15 19 17 Z\" "
    "fill=\"none\" stroke=\"#9B8CF2\" stroke-width=\"1.8\" stroke-linejoin=\"round\"/>"
    "<path d=\"M10 19.5 C10.5 21 13.5 21 14 19.5\" fill=\"none\" stroke=\"#9B8CF2\" stroke-width=\"1.8\" stroke-linecap=\"round\"/></svg>";

const char logoSvg[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"330\" height=\"70\" viewBox=\"0 0 330 70\">"
    "<circle cx=\"165\" cy=\"35\" r=\"24\" fill=\"none\" stroke=\"#9B8CF2\" stroke-width=\"5\"/>"
    "<path d=\"M151 37 C157 25 163 25 165 35 C167 45 173 45 179 33\" fill=\"none\" stroke=\"#9B8CF2\" stroke-width=\"4\" stroke-linecap=\"round\"/></svg>";

IconData make (const char* text)
{
    return { text, (int) std::strlen (text) };
}
} // namespace

IconData urgent()      { return make (urgentSvg); }
IconData urgentSmall() { return make (urgentSmallSvg); }
IconData bell()        { return make (bellSvg); }
IconData bellSmall()   { return make (bellSmallSvg); }
IconData logo()        { return make (logoSvg); }
} // namespace ZELIssueIcons
