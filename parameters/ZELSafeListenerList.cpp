/*
 * Writes one error line to the log when a posted listener call finds its list already deleted.
 */
#include "parameters/ZELSafeListenerList.h"
#include "core/ZELLogger.h"

namespace ZELSafeListenerListDetail
{
void reportCallAfterDeletion()
{
    ZELLogger::writeToLogStatic ("ZELSafeListenerList reports an attempted list call after deletion.", ZELLogLevel::ERROR);
}
} // namespace ZELSafeListenerListDetail
