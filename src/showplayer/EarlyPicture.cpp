/*
 * Decodes and prepares one picture on a thread started by the constructor, storing the result
 * under m_mutex unless Take has already dropped it. Take hands it over only for the matching index
 * and target, joining the thread first, while a mismatched target drops it without waiting. Join
 * has its own mutex, so Take and the destructor may both call it.
 */
#include "showplayer/EarlyPicture.h"

#include <exception>

namespace showplayer {

EarlyPicture::EarlyPicture(Opener open, size_t index, const player::PictureTarget& target)
    : m_index(index), m_target(target), m_thread([this, open = std::move(open)] {
          try {
              std::unique_ptr<codecs::Picture> picture = open(m_index);
              player::PreparedPicture prepared = player::PreparePicture(*picture, m_target);
              std::lock_guard lock(m_mutex);
              // Checked under the lock Take uses to set m_dropped, so a picture finished after a
              // mismatched Take is thrown away instead of stored.
              if (!m_dropped) m_picture = std::move(prepared);
          } catch (const std::exception&) {
              // The player reads it again and reports what is wrong in its own way.
          }
      }) {}

EarlyPicture::~EarlyPicture() {
    Join();
}

void EarlyPicture::Join() {
    std::lock_guard lock(m_joinMutex);
    if (m_thread.joinable()) m_thread.join();
}

std::optional<player::PreparedPicture> EarlyPicture::Take(size_t index,
                                                          const player::PictureTarget& target) {
    if (index != m_index) return std::nullopt;
    if (!(target == m_target)) {
        std::lock_guard lock(m_mutex);
        m_dropped = true;
        m_picture.reset();
        return std::nullopt;
    }
    Join();
    std::lock_guard lock(m_mutex);
    std::optional<player::PreparedPicture> picture = std::move(m_picture);
    m_picture.reset();
    return picture;
}

}  // namespace showplayer
