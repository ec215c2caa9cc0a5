#include "picture_batch.h"

#include <sched.h>

#include <algorithm>

namespace vellicor {

ReadPicture readPicture(const std::string& file, const DeviceProfile& profile, SizePolicy policy,
                        reading::ReaderChoice reader, Pixels& pixels) {
    PictureFile picture = readPictureFile(std::filesystem::path(file), profile, policy);
    ReadPicture read;
    read.status = picture.status;
    read.error = std::move(picture.error);
    if (picture.status == PictureFile::Status::Accepted)
        read.board = Session::readPicture(picture.pixels.view(), profile, reader);
    pixels = std::move(picture.pixels);
    return read;
}

PictureReader::PictureReader()
    : thread_([this] {
          std::unique_lock lock(mutex_);
          for (;;) {
              changed_.wait(lock, [this] { return stopping_ || job_; });
              if (stopping_)
                  return;
              const std::function<void()> job = std::move(job_);
              job_ = nullptr;
              lock.unlock();
              job();
              lock.lock();
              done_ = true;
              changed_.notify_all();
          }
      }) {}

PictureReader::~PictureReader() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

ReadPicture PictureReader::read(const std::string& file, const DeviceProfile& profile,
                                SizePolicy policy, reading::ReaderChoice reader) {
    ReadPicture read;
    std::unique_lock lock(mutex_);
    done_ = false;
    job_ = [&] {
        Pixels pixels;
        read = readPicture(file, profile, policy, reader, pixels);
    };
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    return read;
}

PictureBatch::PictureBatch(std::vector<std::string> files, DeviceProfile profile, SizePolicy policy,
                           reading::ReaderChoice reader, unsigned workers)
    : files_(std::move(files)),
      profile_(profile),
      policy_(policy),
      reader_(reader),
      window_(kAheadPerWorker * std::max(1u, workers)),
      read_(files_.size()) {
    for (unsigned i = 0; i < std::max(1u, workers); ++i)
        workers_.emplace_back([this] { work(); });
}

PictureBatch::~PictureBatch() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    workers_.clear();  // joins
}

void PictureBatch::work() {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            room_.wait(lock, [this] {
                return stopping_ || started_ == files_.size() || started_ < taken_ + window_;
            });
            if (stopping_ || started_ == files_.size())
                return;
            index = started_++;
        }
        // The pixels live while the board is read (the board holds all that is answered), and
        // are let go before it is handed on. Let go after, they overlapped the board's answer
        // whenever this thread lost its processor to the taker it woke (on a busy machine, one
        // run in six): a tall phone's 11 MB picture and its answer's 7 MB were resident at once,
        // a peak of 25 MB in place of 18. Giving the pages back takes a tenth of a millisecond.
        Pixels pixels;
        ReadPicture read = readPicture(files_[index], profile_, policy_, reader_, pixels);
        pixels = Pixels{};
        {
            const std::lock_guard lock(mutex_);
            read_[index] = std::move(read);
        }
        ready_.notify_one();  // the taker, the one thread that waits on it
    }
}

ReadPicture PictureBatch::take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return read_[taken_].has_value(); });
    ReadPicture read = std::move(*read_[taken_]);
    read_[taken_].reset();
    ++taken_;
    lock.unlock();
    room_.notify_one();  // room for one more picture ahead
    return read;
}

unsigned batchWorkers(std::size_t count) {
    // The cores this process may run on (taskset narrows them), not all the machine has.
    unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        cores = static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    return static_cast<unsigned>(std::min<std::size_t>(cores, std::max<std::size_t>(count, 1)));
}

}  // namespace vellicor
