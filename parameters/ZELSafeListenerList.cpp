#include "parameters/ZELSafeListenerList.h"

namespace ZELSafeListenerListDetail
{
void reportCallAfterDeletion()
{
    // Until the file logger is in place the line goes to JUCE's current logger.
    juce::Logger::writeToLog ("[ERROR] ZELSafeListenerList reports an attempted list call after deletion.");
}
} // namespace ZELSafeListenerListDetail
