/*
 * Prepares pictures ahead of use on one worker thread, keyed by show index. Want names the indexes
 * wanted next, in priority order, and Reset switches to another preparer. Take hands one picture
 * out: a ready one at once, one still being prepared after a wait, and one not started yet by
 * preparing it on the calling thread. All entries live in one list under m_mutex, and code that
 * released the lock finds its entry again by ticket rather than by position. Want and Reset never
 * remove the entry being prepared; the worker drops it if it finishes unwanted.
 */
#include "player/PicturePrefetcher.h"

#include <algorithm>
#include <stdexcept>

namespace player {

// The worker starts during construction and runs Work until the destructor sets m_stop.
PicturePrefetcher::PicturePrefetcher() : m_worker([this] { Work(); }) {}

PicturePrefetcher::~PicturePrefetcher() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the worker cannot miss it between its check and its wait.
        m_stop = true;
    }
    m_work.notify_all();
    // A picture being prepared is finished first; the worker only sees m_stop when it returns to
    // the top of its loop.
    m_worker.join();
}

void PicturePrefetcher::Reset(Preparer prepare) {
    std::vector<Entry> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Shared, so a Take or the worker already running the old preparer keeps it alive after
        // this swap.
        m_prepare = prepare ? std::make_shared<const Preparer>(std::move(prepare)) : nullptr;
        // The worker's picture stays listed, unwanted, until the worker hands it in.
        for (Entry& entry : m_entries) {
            if (entry.Stage != State::Working) {
                dropped.push_back(std::move(entry));
                continue;
            }
            entry.Wanted = false;
            // Stale hides it from Find, so a picture made by the old preparer is never handed out
            // for its index; being unwanted, it is erased by the worker when done.
            entry.Stale = true;
        }
        std::erase_if(m_entries, [](const Entry& entry) { return entry.Stage != State::Working; });
    }
    // Freed outside the lock: a screen-sized bitmap takes a moment to give back.
}

void PicturePrefetcher::Want(const std::vector<size_t>& indexes) {
    std::vector<Entry> dropped;
    bool queued = false;
    {
        std::lock_guard lock(m_mutex);
        // Each call replaces the wanted set: anything not named again is dropped below unless it
        // is being prepared.
        for (Entry& entry : m_entries) entry.Wanted = false;
        if (m_prepare) {
            int rank = 0;
            for (size_t index : indexes) {
                Entry* entry = Find(index);
                if (!entry) {
                    entry = &m_entries.emplace_back();
                    entry->Ticket = m_nextTicket++;
                    entry->Index = index;
                    queued = true;
                } else if (entry->Wanted) {
                    continue;  // asked for twice
                }
                entry->Wanted = true;
                // Rank follows the order given: Want({5, 6, 7}) ranks them 0, 1, 2, and the worker
                // picks the lowest queued rank, so 5 comes first; a later Want({7}) moves 7 to
                // rank 0.
                entry->Rank = rank++;
            }
        }
        for (Entry& entry : m_entries)
            if (!entry.Wanted && entry.Stage != State::Working) dropped.push_back(std::move(entry));
        std::erase_if(m_entries, [](const Entry& entry) {
            return !entry.Wanted && entry.Stage != State::Working;
        });
    }
    // Only a new entry needs a wake-up; a reranked one is seen on the worker's next scan.
    if (queued) m_work.notify_one();
}

PreparedPicture PicturePrefetcher::Take(size_t index) {
    std::unique_lock lock(m_mutex);
    Entry* entry = Find(index);
    if (entry && entry->Stage == State::Done) {
        m_lastSource = Source::Ready;
        return Hand(*entry, lock);
    }
    if (entry && entry->Stage == State::Working) {
        m_lastSource = Source::Waited;
        entry->Wanted = true;  // so the worker keeps it for us
        const uint64_t ticket = entry->Ticket;
        Entry* done = nullptr;
        // The entry is looked up again by ticket on each check, since other calls may add or
        // remove entries while the lock is released.
        m_done.wait(lock, [&] {
            auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.Ticket == ticket; });
            done = it != m_entries.end() && it->Stage == State::Done ? &*it : nullptr;
            return done != nullptr;
        });
        return Hand(*done, lock);
    }
    // Not asked for, or not started yet: quicker here than behind the worker's queue.
    if (entry) std::erase_if(m_entries, [&](const Entry& e) { return e.Ticket == entry->Ticket; });
    std::shared_ptr<const Preparer> prepare = m_prepare;
    lock.unlock();
    m_lastSource = Source::Here;
    if (!prepare) throw std::logic_error("PicturePrefetcher::Take without a preparer");
    // Runs with the lock released, so the worker and other calls go on meanwhile; a throw reaches
    // the caller directly.
    return (*prepare)(index);
}

PreparedPicture PicturePrefetcher::Hand(Entry& entry, std::unique_lock<std::mutex>& lock) {
    Entry taken = std::move(entry);
    // The moved-from entry still holds the same ticket, so erasing by ticket removes it.
    std::erase_if(m_entries, [&](const Entry& e) { return e.Ticket == taken.Ticket; });
    lock.unlock();
    // A failure from the worker surfaces from Take just as it would from a direct call.
    if (taken.Failure) std::rethrow_exception(taken.Failure);
    return std::move(*taken.Picture);
}

void PicturePrefetcher::Work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->Stage == State::Queued && (next == m_entries.end() || it->Rank < next->Rank))
                next = it;
        // Checked after the scan and before any wait, so a stop set during a prepare ends the loop
        // on the next pass.
        if (m_stop) return;
        if (next == m_entries.end()) {
            m_work.wait(lock);
            continue;
        }
        next->Stage = State::Working;
        const uint64_t ticket = next->Ticket;
        const size_t index = next->Index;
        std::shared_ptr<const Preparer> prepare = m_prepare;
        lock.unlock();

        std::optional<PreparedPicture> picture;
        std::exception_ptr failure;
        try {
            // Prepared with the lock released, so Want, Take and Reset are not blocked meanwhile.
            picture = (*prepare)(index);
        } catch (...) {
            failure = std::current_exception();
        }

        lock.lock();
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& e) { return e.Ticket == ticket; });
        // An entry left unwanted by a Want without it or by a Reset is erased, and its picture is
        // discarded.
        if (it != m_entries.end() && it->Wanted) {
            it->Stage = State::Done;
            it->Picture = std::move(picture);
            it->Failure = failure;
        } else if (it != m_entries.end()) {
            m_entries.erase(it);
        }
        // Wakes every waiter, so both a Take waiting on this ticket and WaitUntilIdle re-check
        // their condition.
        m_done.notify_all();
        // A picture nobody wants any more is freed without the lock.
        if (picture) {
            lock.unlock();
            picture.reset();
            lock.lock();
        }
    }
}

PicturePrefetcher::Entry* PicturePrefetcher::Find(size_t index) {
    // Also one no longer wanted but still being prepared for this show.
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.Index == index && !e.Stale; });
    // Stale entries never match, so a Want after Reset queues a fresh entry for the same index.
    return it == m_entries.end() ? nullptr : &*it;
}

const PicturePrefetcher::Entry* PicturePrefetcher::Find(size_t index) const {
    return const_cast<PicturePrefetcher*>(this)->Find(index);
}

size_t PicturePrefetcher::ReadyCount() const {
    std::lock_guard lock(m_mutex);
    return size_t(std::count_if(m_entries.begin(), m_entries.end(),
                                [](const Entry& e) { return e.Stage == State::Done; }));
}

bool PicturePrefetcher::IsReady(size_t index) const {
    std::lock_guard lock(m_mutex);
    const Entry* entry = Find(index);
    return entry && entry->Stage == State::Done;
}

void PicturePrefetcher::WaitUntilIdle() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [&] {
        // Holds at once on an empty list; otherwise the worker must first prepare each queued
        // entry and erase each unwanted one.
        return std::none_of(m_entries.begin(), m_entries.end(),
                            [](const Entry& e) { return e.Stage != State::Done; });
    });
}

}  // namespace player
