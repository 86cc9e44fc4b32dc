#pragma once

#include <vector>

/** The far end of a connection as a node sees it: node id and channel index. */
struct ZELNodeAndChannel
{
    int nodeID = 0;
    int channelIndex = 0;

    bool operator== (const ZELNodeAndChannel& other) const noexcept
    {
        return nodeID == other.nodeID && channelIndex == other.channelIndex;
    }

    bool operator!= (const ZELNodeAndChannel& other) const noexcept { return ! operator== (other); }
};

/** Who feeds (input side) or is fed by (output side) one channel of a node. */
struct ZELChannelDetails
{
    bool connected = false;
    std::vector<ZELNodeAndChannel> connections;
};

/** Which side of a node a connection change concerns. */
enum ZELInputOutput : int
{
    ZELInputSide = 0,
    ZELOutputSide = 1
};

enum ZELAddOrRemove : int
{
    ZELAddConnection = 0,
    ZELRemoveConnection = 1
};

/** The host transport's playing state as the nodes are told it. */
enum ZELPlaybackState : int
{
    ZELPlaybackStopped = 0,
    ZELPlaybackStarted = 1
};
