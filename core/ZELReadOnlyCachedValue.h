#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <type_traits>

/** A copyable value around std::atomic with fixed memory orders, so that juce::CachedValue can
    hold it like a plain value while another thread reads it without tearing. */
template <typename T,
          std::memory_order LoadOrder = std::memory_order_relaxed,
          std::memory_order StoreOrder = std::memory_order_relaxed>
class ZELAtomicWrapper
{
public:
    ZELAtomicWrapper() noexcept : mValue (T()) {}
    ZELAtomicWrapper (T value) noexcept : mValue (value) {}
    ZELAtomicWrapper (const ZELAtomicWrapper& other) noexcept : mValue (other.mValue.load (LoadOrder)) {}

    ZELAtomicWrapper& operator= (const ZELAtomicWrapper& other) noexcept
    {
        mValue.store (other.mValue.load (LoadOrder), StoreOrder);
        return *this;
    }

    ZELAtomicWrapper& operator= (T value) noexcept
    {
        mValue.store (value, StoreOrder);
        return *this;
    }

    operator T() const noexcept { return mValue.load (LoadOrder); }

private:
    std::atomic<T> mValue;
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must not wait");
};

namespace juce
{
template <typename T, std::memory_order LoadOrder, std::memory_order StoreOrder>
struct VariantConverter<ZELAtomicWrapper<T, LoadOrder, StoreOrder>>
{
    static ZELAtomicWrapper<T, LoadOrder, StoreOrder> fromVar (const var& value)
    {
        if constexpr (std::is_same_v<T, bool>)
            return (bool) value;
        else if constexpr (std::is_floating_point_v<T>)
            return (T) (double) value;
        else
            return (T) (int) value;
    }

    static var toVar (const ZELAtomicWrapper<T, LoadOrder, StoreOrder>& value)
    {
        return var ((T) value);
    }
};
} // namespace juce

/** A node property mirrored into an atomic: the tree's listener (on whichever thread changes the
    property, the message thread here) stores the new value; the audio thread reads it with one
    relaxed load, never touching the tree. For reading only: nothing writes the tree through it.
    T is a ZELAtomicWrapper. */
template <typename T>
class ZELReadOnlyCachedValue : public juce::CachedValue<T>
{
public:
    ZELReadOnlyCachedValue() = default;
    ~ZELReadOnlyCachedValue() override = default;
};
