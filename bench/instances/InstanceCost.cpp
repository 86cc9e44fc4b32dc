// What another instance of an LV2 plug-in costs a host: the time to make it (instantiate,
// connect, activate, as jalv and Ardour do), the heap memory and the threads it holds, and the
// cost of running many instances side by side against one alone. Every plug-in goes through the
// same small host on lilv, in one process, so the figures of Orvel Filter and its peers come from
// one run under the same conditions.
//
//   orvel_instance_bench [--plugin NAME=BUNDLE_OR_SYSTEM|URI]... [Google Benchmark options]
//   orvel_instance_bench [--plugin ...]... --counts NAME --added N
//
// Without --plugin: Orvel Filter from the build and Calf Filter from the system, when installed.
// scripts/instance-bench.sh runs it in interleaved rounds pinned to one core.
//
// --counts makes one instance of the plug-in NAME, runs a block and lets it settle, then makes
// N more (each runs one block) and lets them settle, and prints what the process did meanwhile:
// page faults, context switches, CPU time in user and kernel mode, heap and resident memory,
// threads. The window is marked for strace by the calling thread's name (prctl PR_SET_NAME
// "orvel-begin" and "orvel-end"), so scripts/instance-counts.sh can count the system calls made
// in it; comparing N = 0 with N > 0 takes out what the process does meanwhile anyway.
#include <benchmark/benchmark.h>
#include <lilv/lilv.h>

// The LV2 headers declare with redundant parentheses.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>
#pragma GCC diagnostic pop

#include <dirent.h>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t block = 512;

/** urid:map as a host gives it; plug-ins map from more than one thread. */
class Urids
{
public:
    LV2_URID map (const char* uri)
    {
        const std::lock_guard<std::mutex> lock (mLock);

        if (const auto found = mIds.find (uri); found != mIds.end())
            return found->second;

        mUris.emplace_back (uri);
        return mIds[uri] = (LV2_URID) mUris.size();
    }

    const char* unmap (LV2_URID urid)
    {
        const std::lock_guard<std::mutex> lock (mLock);
        return urid > 0 && urid <= mUris.size() ? mUris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri)
                              { return static_cast<Urids*> (h)->map (uri); } };
    LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID u)
                                  { return static_cast<Urids*> (h)->unmap (u); } };

private:
    std::mutex mLock;
    std::map<std::string, LV2_URID> mIds;
    std::deque<std::string> mUris;
};

struct PluginChoice
{
    std::string name;
    std::string bundle; // empty: the system's LV2 path
    std::string uri;
};

/** One lilv world for every plug-in, with the features JUCE's and other vendors' plug-ins ask for. */
class Host
{
public:
    Host() : mWorld (lilv_world_new())
    {
        mOptions = {
            { LV2_OPTIONS_INSTANCE, 0, mUrids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), mUrids.map (LV2_ATOM__Int), &mMaxBlock },
            { LV2_OPTIONS_INSTANCE, 0, mUrids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), mUrids.map (LV2_ATOM__Int), &mMinBlock },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
        };
        mMap = { LV2_URID__map, &mUrids.mapFeature };
        mUnmap = { LV2_URID__unmap, &mUrids.unmapFeature };
        mOptionsFeature = { LV2_OPTIONS__options, mOptions.data() };
        mBounded = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        mFeatures = { &mMap, &mUnmap, &mOptionsFeature, &mBounded, nullptr };
    }

    ~Host() { lilv_world_free (mWorld); }

    const LilvPlugin* find (const PluginChoice& choice)
    {
        if (choice.bundle.empty())
        {
            if (! mSystemLoaded)
                lilv_world_load_all (mWorld);

            mSystemLoaded = true;
        }
        else
        {
            LilvNode* bundle = lilv_new_file_uri (mWorld, nullptr, (choice.bundle + "/").c_str());
            lilv_world_load_bundle (mWorld, bundle);
            lilv_node_free (bundle);
        }

        LilvNode* uri = lilv_new_uri (mWorld, choice.uri.c_str());
        const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (mWorld), uri);
        lilv_node_free (uri);
        return plugin;
    }

    LilvWorld* world() const { return mWorld; }
    const LV2_Feature* const* features() const { return mFeatures.data(); }
    Urids& urids() { return mUrids; }

private:
    LilvWorld* mWorld;
    bool mSystemLoaded = false;
    Urids mUrids;
    int32_t mMaxBlock = (int32_t) block, mMinBlock = 1;
    std::vector<LV2_Options_Option> mOptions;
    LV2_Feature mMap {}, mUnmap {}, mOptionsFeature {}, mBounded {};
    std::vector<const LV2_Feature*> mFeatures;
};

Host& host()
{
    static Host h;
    return h;
}

/** One running instance with buffers of its own, as a host's track has. */
class Instance
{
public:
    explicit Instance (const LilvPlugin* plugin)
    {
        auto& h = host();
        mInstance = lilv_plugin_instantiate (plugin, rate, h.features());

        if (mInstance == nullptr)
            return;

        LilvWorld* world = h.world();
        LilvNode* audioPort = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* controlPort = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* inputPort = lilv_new_uri (world, LV2_CORE__InputPort);
        const uint32_t ports = lilv_plugin_get_num_ports (plugin);
        mControls.resize (ports, 0.0f);

        for (uint32_t index = 0; index < ports; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const bool isInput = lilv_port_is_a (plugin, port, inputPort);

            if (lilv_port_is_a (plugin, port, audioPort))
            {
                auto& buffer = mAudio.emplace_back (block, 0.0f);
                lilv_instance_connect_port (mInstance, index, buffer.data());

                if (isInput)
                    mInputs.push_back (buffer.data());
            }
            else if (lilv_port_is_a (plugin, port, controlPort))
            {
                LilvNode* value = nullptr;
                lilv_port_get_range (plugin, port, &value, nullptr, nullptr);
                mControls[index] = value != nullptr ? lilv_node_as_float (value) : 0.0f;
                lilv_node_free (value);
                lilv_instance_connect_port (mInstance, index, &mControls[index]);
            }
            else if (lilv_port_is_a (plugin, port, atomPort))
            {
                auto& buffer = mAtoms.emplace_back (8192 / sizeof (uint64_t), 0);
                lilv_instance_connect_port (mInstance, index, buffer.data());
                mAtomIsInput.push_back (isInput);
            }
            else
            {
                lilv_instance_connect_port (mInstance, index, nullptr);
            }
        }

        lilv_node_free (inputPort);
        lilv_node_free (atomPort);
        lilv_node_free (controlPort);
        lilv_node_free (audioPort);
        lilv_instance_activate (mInstance);
    }

    ~Instance()
    {
        if (mInstance == nullptr)
            return;

        lilv_instance_deactivate (mInstance);
        lilv_instance_free (mInstance);
    }

    bool isValid() const { return mInstance != nullptr; }

    /** What the host holds for this instance (its buffers), to leave out of the plug-in's memory. */
    double getHostBytes() const
    {
        double bytes = (double) (mControls.size() * sizeof (float) + mInputs.size() * sizeof (float*));

        for (const auto& buffer : mAudio)
            bytes += (double) (buffer.size() * sizeof (float));

        for (const auto& buffer : mAtoms)
            bytes += (double) (buffer.size() * sizeof (uint64_t));

        return bytes + sizeof (*this);
    }

    /** One block of the given input on every input channel. */
    void run (const float* input)
    {
        for (auto* channel : mInputs)
            std::memcpy (channel, input, block * sizeof (float));

        auto& urids = host().urids();

        for (size_t i = 0; i < mAtoms.size(); ++i)
        {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (mAtoms[i].data());

            if (mAtomIsInput[i])
            {
                sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
                sequence->atom.type = urids.map (LV2_ATOM__Sequence);
                sequence->body = { 0, 0 };
            }
            else
            {
                sequence->atom.size = (uint32_t) (mAtoms[i].size() * sizeof (uint64_t) - sizeof (LV2_Atom));
                sequence->atom.type = urids.map (LV2_ATOM__Chunk);
            }
        }

        lilv_instance_run (mInstance, block);
    }

private:
    LilvInstance* mInstance = nullptr;
    std::deque<std::vector<float>> mAudio;
    std::vector<float*> mInputs;
    std::vector<float> mControls;
    std::deque<std::vector<uint64_t>> mAtoms;
    std::vector<bool> mAtomIsInput;
};

double heapBytes()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

int threadCount()
{
    int count = 0;

    if (auto* dir = opendir ("/proc/self/task"))
    {
        while (auto* entry = readdir (dir))
            count += entry->d_name[0] != '.' ? 1 : 0;

        closedir (dir);
    }

    return count;
}

/** Resident memory of the process, in bytes (the second field of /proc/self/statm). */
double residentBytes()
{
    long pages = 0, resident = 0;

    if (auto* file = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (file, "%ld %ld", &pages, &resident) != 2)
            resident = 0;

        std::fclose (file);
    }

    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

std::vector<float> noise()
{
    std::vector<float> samples (block);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> sample (-0.25f, 0.25f);

    for (auto& s : samples)
        s = sample (random);

    return samples;
}

/** Let what an instance starts in the background (the first jobs of its thread pools, timers)
    settle, so memory and threads count what the instance keeps, not what passes. */
void settle()
{
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
}

//==============================================================================
/** Another instance made beside one already running: its time, and the heap memory and
    threads it holds once what it started in the background has settled (the host's own
    buffers left out), averaged over batches of `batch` instances, each of which also runs one
    block, as a host's first cycle after activation does. threads_at_start counts the threads
    right after the batch was made, before anything settled. */
void AnotherInstance (benchmark::State& state, const LilvPlugin* plugin)
{
    const int batch = (int) state.range (0);
    const auto input = noise();
    Instance first (plugin);

    if (! first.isValid())
    {
        state.SkipWithError ("the plug-in did not instantiate");
        return;
    }

    first.run (input.data());
    settle();

    std::vector<std::unique_ptr<Instance>> instances;
    instances.reserve ((size_t) batch);
    double heap = 0.0, threads = 0.0, threadsAtStart = 0.0;
    int batches = 0;
    double heap0 = heapBytes();
    int threads0 = threadCount();

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        instances.push_back (std::make_unique<Instance> (plugin));
        instances.back()->run (input.data());
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());

        if ((int) instances.size() == batch)
        {
            threadsAtStart += (double) (threadCount() - threads0) / batch;
            settle();

            double hostBytes = 0.0;

            for (const auto& instance : instances)
                hostBytes += instance->getHostBytes();

            heap += (heapBytes() - heap0 - hostBytes) / batch;
            threads += (double) (threadCount() - threads0) / batch;
            ++batches;
            instances.clear();
            settle();
            heap0 = heapBytes();
            threads0 = threadCount();
        }
    }

    if (batches > 0)
    {
        state.counters["heap_kB"] = heap / batches / 1024.0;
        state.counters["threads"] = threads / batches;
        state.counters["threads_at_start"] = threadsAtStart / batches;
    }
}

/** One block through every instance, in turn. A function of its own, so that a simulator can
    count this alone (valgrind --tool=callgrind --cache-sim=yes --toggle-collect='*runEach*'). */
[[gnu::noinline]] void runEach (std::vector<std::unique_ptr<Instance>>& instances, const float* input)
{
    for (auto& instance : instances)
        instance->run (input);
}

/** N instances, each with buffers of its own, each running one block of 512 per iteration:
    the process's CPU time (every thread of it: the plug-ins' background work counts too, other
    programs on the core do not) per instance and block. Against N = 1 it shows what instances
    cost each other (threads and timers waking, caches shared). */
void ManyInstancesRunning (benchmark::State& state, const LilvPlugin* plugin)
{
    const int count = (int) state.range (0);
    const auto input = noise();
    std::vector<std::unique_ptr<Instance>> instances;

    for (int i = 0; i < count; ++i)
    {
        instances.push_back (std::make_unique<Instance> (plugin));

        if (! instances.back()->isValid())
        {
            state.SkipWithError ("the plug-in did not instantiate");
            return;
        }
    }

    // Past the plug-ins' first blocks and whatever they start in the background.
    for (int i = 0; i < 100; ++i)
        runEach (instances, input.data());

    settle();

    for (auto _ : state)
        runEach (instances, input.data());

    state.counters["instances"] = count;
}

/** What the process does while `added` instances of the plug-in are made beside a first one that
    runs (see --counts at the top), one line of figures per run. */
int countAddedInstances (const LilvPlugin* plugin, int added)
{
    const auto input = noise();
    Instance first (plugin);

    if (! first.isValid())
    {
        std::fprintf (stderr, "the plug-in did not instantiate\n");
        return 1;
    }

    first.run (input.data());
    settle();

    std::vector<std::unique_ptr<Instance>> instances;
    instances.reserve ((size_t) added);
    double hostBytes = 0.0;

    rusage before {}, after {};
    const double heap0 = heapBytes(), resident0 = residentBytes();
    const int threads0 = threadCount();
    getrusage (RUSAGE_SELF, &before);
    prctl (PR_SET_NAME, "orvel-begin");
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < added; ++i)
    {
        instances.push_back (std::make_unique<Instance> (plugin));
        instances.back()->run (input.data());
        hostBytes += instances.back()->getHostBytes();
    }

    const double made = std::chrono::duration<double, std::micro> (std::chrono::steady_clock::now() - start).count();
    const int threadsRightAfter = threadCount();
    settle();
    prctl (PR_SET_NAME, "orvel-end");
    getrusage (RUSAGE_SELF, &after);

    const auto us = [] (const timeval& t) { return (double) t.tv_sec * 1e6 + (double) t.tv_usec; };
    std::printf ("added %d made_us %.0f minflt %ld majflt %ld nvcsw %ld nivcsw %ld utime_us %.0f stime_us %.0f "
                 "heap_bytes %.0f resident_bytes %.0f threads_right_after %d threads_held %d\n",
                 added, made, after.ru_minflt - before.ru_minflt, after.ru_majflt - before.ru_majflt,
                 after.ru_nvcsw - before.ru_nvcsw, after.ru_nivcsw - before.ru_nivcsw,
                 us (after.ru_utime) - us (before.ru_utime), us (after.ru_stime) - us (before.ru_stime),
                 heapBytes() - heap0 - hostBytes, residentBytes() - resident0,
                 threadsRightAfter - threads0, threadCount() - threads0);
    return 0;
}

std::vector<PluginChoice> defaultPlugins()
{
    return { { "Orvel Filter", ORVEL_LV2_BUNDLE, ORVEL_LV2_URI },
             { "Calf Filter", "", "http://calf.sourceforge.net/plugins/Filter" } };
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<PluginChoice> choices;
    std::vector<char*> rest { argv[0] };
    std::string countsOf;
    int added = 16;

    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--counts") == 0 && i + 1 < argc)
        {
            countsOf = argv[++i];
        }
        else if (std::strcmp (argv[i], "--added") == 0 && i + 1 < argc)
        {
            added = std::atoi (argv[++i]);
        }
        else if (std::strcmp (argv[i], "--plugin") == 0 && i + 1 < argc)
        {
            // NAME=BUNDLE|URI, or NAME=URI for an installed plug-in.
            const std::string text = argv[++i];
            const auto equals = text.find ('=');
            const auto bar = text.find ('|', equals);
            PluginChoice choice { text.substr (0, equals), "", "" };

            if (bar == std::string::npos)
                choice.uri = text.substr (equals + 1);
            else
                choice = { choice.name, text.substr (equals + 1, bar - equals - 1), text.substr (bar + 1) };

            choices.push_back (choice);
        }
        else
        {
            rest.push_back (argv[i]);
        }
    }

    if (choices.empty())
        choices = defaultPlugins();

    if (! countsOf.empty())
    {
        for (const auto& choice : choices)
            if (choice.name == countsOf)
                if (const auto* plugin = host().find (choice))
                    return countAddedInstances (plugin, added);

        std::fprintf (stderr, "not found: %s\n", countsOf.c_str());
        return 1;
    }

    for (const auto& choice : choices)
    {
        const auto* plugin = host().find (choice);

        if (plugin == nullptr)
        {
            std::fprintf (stderr, "not found, left out: %s (%s)\n", choice.name.c_str(), choice.uri.c_str());
            continue;
        }

        benchmark::RegisterBenchmark (("AnotherInstance/" + choice.name).c_str(), AnotherInstance, plugin)
            ->Arg (16)
            ->UseManualTime()
            ->Unit (benchmark::kMicrosecond)
            ->Iterations (64);

        benchmark::RegisterBenchmark (("ManyInstancesRunning/" + choice.name).c_str(), ManyInstancesRunning, plugin)
            ->Arg (1)
            ->Arg (64)
            ->MeasureProcessCPUTime()
            ->Unit (benchmark::kMicrosecond);
    }

    int count = (int) rest.size();
    benchmark::Initialize (&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
