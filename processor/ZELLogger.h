#pragma once

#include "processor/ZELProcessorInterface.h"

// Minimal logger so that the service interface is complete; the file-backed logger replaces it.
class ZELLogger : public ZELProcessorAccess
{
public:
    explicit ZELLogger (ZELProcessorInterface* processorInterface) : ZELProcessorAccess (processorInterface) {}
};

class ZELLoggerStream
{
public:
    explicit ZELLoggerStream (ZELLogger* logger = nullptr) : mLogger (logger) {}

private:
    ZELLogger* mLogger;
};
