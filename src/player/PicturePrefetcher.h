#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "player/PreparedPicture.h"

namespace player {

// Prepares the pictures a show will need next on a worker thread while the current one is
// on screen, so a step finds its picture decoded and drawn at its size. It holds only the
// pictures last asked for (the next one, and the previous one after a step back); anything
// else it had is dropped. The owner's thread asks and takes; the worker only runs the
// preparer, never touches the owner's objects.
class PicturePrefetcher {
public:
    // Reads picture `index` of the show and prepares it. Runs on the worker (and on the
    // owner's thread for a picture that was not asked for in time); may throw.
    using Preparer = std::function<PreparedPicture(size_t index)>;

    // Where the picture a step took came from.
    enum class Source {
        Ready,   // prepared by the worker beforehand
        Waited,  // the worker was preparing it; the step waited for the rest
        Here,    // prepared on the caller's thread, as nothing had been asked for
    };

    PicturePrefetcher();
    // Waits for the picture the worker is preparing, if any.
    ~PicturePrefetcher();
    PicturePrefetcher(const PicturePrefetcher&) = delete;
    PicturePrefetcher& operator=(const PicturePrefetcher&) = delete;

    // A new show, or new sizes: everything held is dropped, and a picture in preparation is
    // thrown away when it is done. Without a preparer nothing is prepared ahead.
    void Reset(Preparer prepare);
    // The pictures to have ready, most needed first. Others held or waiting are dropped.
    void Want(const std::vector<size_t>& indexes);
    // Picture `index`: the worker's, waited for if it is still being prepared, else prepared
    // now on this thread. A picture the worker could not read throws what it threw then.
    PreparedPicture Take(size_t index);

    Source LastSource() const { return m_lastSource; }
    // Pictures prepared and waiting to be taken.
    size_t ReadyCount() const;
    bool IsReady(size_t index) const;
    // Blocks until the worker has nothing left to do (tests and benchmarks).
    void WaitUntilIdle();

private:
    enum class State { Queued, Working, Done };
    struct Entry {
        uint64_t Ticket = 0;
        size_t Index = 0;
        State Stage = State::Queued;
        bool Wanted = true;
        bool Stale = false;  // prepared for the show before the last Reset
        int Rank = 0;        // the order of need in the last Want
        std::optional<PreparedPicture> Picture;
        std::exception_ptr Failure;
    };

    void Work();
    Entry* Find(size_t index);
    const Entry* Find(size_t index) const;
    PreparedPicture Hand(Entry& entry, std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_work;  // a picture was queued, or the worker is to stop
    std::condition_variable m_done;  // the worker finished a picture
    std::vector<Entry> m_entries;
    std::shared_ptr<const Preparer> m_prepare;
    uint64_t m_nextTicket = 1;
    bool m_stop = false;
    Source m_lastSource = Source::Here;
    std::thread m_worker;  // last: starts once everything above exists
};

}  // namespace player
