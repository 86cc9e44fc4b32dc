// A second translation unit that reads the shared constants, so the tables' tests can check that
// every unit sees one and the same object. It holds no tests of its own.
#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELLoggerStatics.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELSpecialCharacters.h"
#include "constants/ZELVersionConstants.h"

namespace constanttwin
{
const void* revisionNumberAddress()        { return &ZELVersion::REVISION_NUMBER; }
const void* logLevelKeyAddress()           { return &ZELGlobalInfoDefines::LOG_LEVEL; }
const void* fileLockAddress()              { return &ZELLoggerStatics::mFileLock; }
const void* sharpSymbolAddress()           { return &ZELSpecialCharacters::SharpSymbol; }
const void* filterModeIdentifierAddress()  { return &ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier; }

juce::Identifier filterModeMadeHere()      { return juce::Identifier ("FilterMode"); }
} // namespace constanttwin
