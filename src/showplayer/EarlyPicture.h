#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "codecs/Picture.h"
#include "player/PreparedPicture.h"

namespace showplayer {

// The show's first picture, decoded and sized on a thread of its own while the program
// is still building its window: a packed show starts as a new program, so this time would
// otherwise come on top of the player's own start. The player takes it if its first step
// wants that picture for the target it was prepared for; otherwise (or when it could not
// be read) the player prepares it itself and reports any error the usual way. A picture
// asked for with another target was prepared for a wrong guess of the screen, and is
// dropped.
class EarlyPicture {
public:
    using Opener = std::function<std::unique_ptr<codecs::Picture>(size_t index)>;

    EarlyPicture(Opener open, size_t index, const player::PictureTarget& target);
    // Waits for the thread.
    ~EarlyPicture();
    EarlyPicture(const EarlyPicture&) = delete;
    EarlyPicture& operator=(const EarlyPicture&) = delete;

    // The prepared picture, once, for this index and target; waits until it is done. Asked
    // for with another target, it is dropped without waiting: the thread's work is lost.
    std::optional<player::PreparedPicture> Take(size_t index, const player::PictureTarget& target);

private:
    // Any thread may be the first to wait for the decoding one.
    void Join();

    size_t m_index;
    player::PictureTarget m_target;
    std::mutex m_mutex;      // guards m_picture
    std::mutex m_joinMutex;  // guards the join
    std::optional<player::PreparedPicture> m_picture;
    bool m_dropped = false;  // guarded by m_mutex
    std::thread m_thread;    // last: starts once everything above exists
};

}  // namespace showplayer
