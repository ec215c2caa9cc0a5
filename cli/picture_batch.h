// The pictures of one run, read ahead of their answers on every core: each FILE is decoded and its
// board read by a worker, while the boards before it are answered in order on the caller's
// thread. A worker keeps a picture's pixels only until it has read the board, and lets them go
// before it hands the board on (never beside that board's answer); it starts no more than
// kAheadPerWorker boards a worker ahead of the one taken: a batch of any length takes bounded
// memory. The boards waiting are small, so the window is wide: pictures of
// different sizes keep every worker busy while the one taken next is still being read.
//
// Threading: take() on one thread at a time, which need not be the one that constructs and
// destroys the batch; the workers are the batch's own and end with it (a batch left early stops
// them after the pictures under way).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "vellicor/platform/picture_file.h"
#include "vellicor/session/session.h"

namespace vellicor {

struct ReadPicture {
    PictureFile::Status status = PictureFile::Status::Unreadable;
    std::string error;                    // unless Accepted
    std::optional<reading::Board> board;  // when the picture was decoded
};

// The picture of file decoded and its board read (in the batch's workers or on a batch's answer
// lanes). The pixels are left in pixels, for the caller to let go when it suits it.
ReadPicture readPicture(const std::string& file, const DeviceProfile& profile, SizePolicy policy,
                        reading::ReaderChoice reader, Pixels& pixels);

// Reads pictures one at a time on a thread of its own, for one caller that waits for each (an
// answer lane). That thread allocates nothing but the pictures, so the allocator gives a freed
// picture's pages to the next picture: read on a lane itself, among the lane's other allocations
// (the boards' moves, the JSON lines), the pictures' buffers came fresh from the system twice as
// often, and the system zeroes every fresh page (some 0.3 s of CPU over a batch of 1,000).
class PictureReader {
  public:
    PictureReader();
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;
    ~PictureReader();

    // readPicture on the reader's thread, its pixels let go there too; waits for it.
    ReadPicture read(const std::string& file, const DeviceProfile& profile, SizePolicy policy,
                     reading::ReaderChoice reader);

  private:
    std::mutex mutex_;
    std::condition_variable changed_;  // a read asked for, a read done, a stop
    std::function<void()> job_;        // the read asked for, until the thread takes it
    bool done_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

class PictureBatch {
  public:
    static constexpr std::size_t kAheadPerWorker = 8;

    PictureBatch(std::vector<std::string> files, DeviceProfile profile, SizePolicy policy,
                 reading::ReaderChoice reader, unsigned workers);
    PictureBatch(const PictureBatch&) = delete;
    PictureBatch& operator=(const PictureBatch&) = delete;
    ~PictureBatch();

    // The next file's picture and board, in the files' order; waits for its worker.
    ReadPicture take();

  private:
    void work();

    const std::vector<std::string> files_;
    const DeviceProfile profile_;
    const SizePolicy policy_;
    const reading::ReaderChoice reader_;
    const std::size_t window_;  // pictures started and not yet taken, at most

    std::mutex mutex_;
    // Apart, so that a picture read wakes only the taker and a picture taken only one worker:
    // with every worker on one, each change woke them all to find one piece of work.
    std::condition_variable room_;   // a picture taken, a stop
    std::condition_variable ready_;  // a picture read
    std::vector<std::optional<ReadPicture>> read_;
    std::size_t started_ = 0;
    std::size_t taken_ = 0;
    bool stopping_ = false;
    std::vector<std::jthread> workers_;
};

// Workers for a batch of count files: one a core this process may use, never more than the
// files.
unsigned batchWorkers(std::size_t count);

}  // namespace vellicor
