#pragma once

#include <nlohmann/json.hpp>

/** A JSON object, the payload of analytics events. Building it from any other JSON type throws
    std::invalid_argument: payloads are always objects, and code handing something else is wrong. */
class ZELJsonWrap
{
public:
    explicit ZELJsonWrap (nlohmann::json value);

    nlohmann::json& get() noexcept { return mValue; }
    const nlohmann::json& get() const noexcept { return mValue; }

private:
    nlohmann::json mValue;
};
