// What JUCE's curl web stream has received and not yet handed on, as the build's copy of
// juce_curl_Network.cpp keeps it: juce-patches/35-web-stream-read-buffer.patch includes this
// header and makes the stream's buffer this class. It is read only there, after JUCE's own
// headers (it uses jassert and jmin as that file sees them).
//
// The stream's reading thread only: curl's write callback (inside the stream's read) appends,
// the read takes from the front.

#pragma once

#include <vector>

namespace juce
{

/*  Orvel: JUCE kept these bytes in a MemoryBlock that grew by exactly each piece curl delivered
    and moved what was left to its front after every read, so one step of curl that delivered
    much (a fast answer of some megabytes) cost time quadratic in its size. Here the storage
    grows geometrically and a read moves a mark; the bytes are moved down only once the read
    part is the larger half. */
class CurlReadBuffer
{
public:
    bool isEmpty() const noexcept            { return start == bytes.size(); }
    size_t getSize() const noexcept          { return bytes.size() - start; }
    const char* getData() const noexcept     { return bytes.data() + start; }

    void append (const void* data, size_t numBytes)
    {
        const auto* first = static_cast<const char*> (data);
        bytes.insert (bytes.end(), first, first + numBytes);
    }

    /** Takes numBytes from the front (the stream never removes from elsewhere). */
    void removeSection (size_t startByte, size_t numBytes)
    {
        jassert (startByte == 0);
        ignoreUnused (startByte);
        start += jmin (numBytes, getSize());

        if (start == bytes.size())
        {
            bytes.clear();
            start = 0;
        }
        else if (start > bytes.size() / 2)
        {
            bytes.erase (bytes.begin(), bytes.begin() + (std::ptrdiff_t) start);
            start = 0;
        }
    }

private:
    std::vector<char> bytes;
    size_t start = 0;
};

} // namespace juce
