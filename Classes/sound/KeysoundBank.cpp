// KeysoundBank.cpp: finding, reading and decoding a chart's keysounds on a few threads.
#include "sound/KeysoundBank.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <thread>
#include <unordered_set>
#include <utility>

#include "base/Log.h"
#include "sound/KeysoundFileFinder.h"
#include "sound/Resampler.h"
#include "sound/SoundFileDecoder.h"

namespace sound {

namespace {

// Turns a list of sounds into a bank addressed by index, in the mix format. load resolves the
// names to files on the calling thread, makes one job per distinct path, has decodeAll run the
// jobs on a few threads, and spreads the results back over the indices once those threads have
// joined. create starts from decoded buffers instead and leaves it to adopt to convert those in
// another format. On both paths a buffer may serve several indices but counts once towards the
// memory total.
constexpr int kMaxThreads = 4;
constexpr size_t kMissingLogged = 10;  // the summary names this many, then counts the rest

size_t bytesOf(const SoundBuffer& buffer) {
  const sound_info_t* info = buffer.getInfo();
  return static_cast<size_t>(buffer.getSampleLength()) * static_cast<size_t>(info->channels) * sizeof(int16_t);
}

// Tells adopt whether a buffer can be kept as it is. An empty buffer fails the test too, which
// sends it down the path that lists it as missing.
bool isMixFormat(const SoundBuffer& buffer) {
  const sound_info_t* info = buffer.getInfo();
  return buffer.getSamples() && buffer.getSampleLength() > 0 && info->rate == SoundFileDecoder::MIX_FORMAT.rate &&
         info->channels == SoundFileDecoder::MIX_FORMAT.channels && info->bits == 16;
}

// A whole file, or an empty vector with why in *reason.
std::vector<unsigned char> readFile(const std::filesystem::path& path, std::string* reason) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size == 0) {
    *reason = "unreadable or empty";
    return {};
  }
  if (size > KeysoundBank::MAX_FILE_BYTES) {
    *reason = "too large";
    return {};
  }
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  std::ifstream in(path, std::ios::binary);
  // A short read counts as a failure, so a file that shrank after its size was taken is not
  // decoded with zeros at its end.
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    *reason = "unreadable";
    return {};
  }
  return bytes;
}

// One file to decode and the indices that name it.
struct job_t {
  std::filesystem::path path;
  std::vector<size_t> indices;
  std::shared_ptr<SoundBuffer> sound;
  std::string reason;
};

void decodeJob(job_t& job, size_t memoryLimit, std::atomic<size_t>& used) {
  std::vector<unsigned char> bytes = readFile(job.path, &job.reason);
  if (bytes.empty()) return;
  const std::string name = job.path.filename().string();
  std::shared_ptr<SoundBuffer> sound = SoundFileDecoder::decode(bytes.data(), bytes.size(), name);
  if (!sound) {
    job.reason = "does not decode";
    return;
  }
  const size_t bytesNeeded = bytesOf(*sound);
  // The bytes are reserved and compared on the value from one atomic step, so two threads cannot
  // both claim the same remaining room. With a limit of 100, 90 used and 20 needed, the sum of 110
  // is over, and the 20 are given back so that a later sound of 10 still fits.
  if (used.fetch_add(bytesNeeded) + bytesNeeded > memoryLimit) {
    used.fetch_sub(bytesNeeded);
    job.reason = "over the memory limit";
    return;
  }
  job.sound = std::move(sound);
}

// Nothing may escape a worker thread: a failed allocation leaves the sound out.
void decodeAll(std::vector<job_t>& jobs, size_t memoryLimit, int threads) {
  // Threads draw job numbers from this counter, so each job is worked on by a single thread and
  // its fields need no lock.
  std::atomic<size_t> next{0};
  std::atomic<size_t> used{0};
  auto work = [&] {
    for (size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
      try {
        decodeJob(jobs[i], memoryLimit, used);
      } catch (...) {
        jobs[i].sound.reset();
        jobs[i].reason = "out of memory";
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; that becomes 1 here.
  if (threads <= 0) threads = static_cast<int>(std::min(std::max(1u, std::thread::hardware_concurrency()), 4u));
  threads = std::clamp(threads, 1, kMaxThreads);
  std::vector<std::thread> workers;
  // Starts at 1 because the calling thread works as well: 4 threads and 3 jobs make two workers
  // plus this one.
  for (int i = 1; i < threads && static_cast<size_t>(i) < jobs.size(); ++i) {
    try {
      workers.emplace_back(work);
    } catch (...) {
      break;  // no more threads: this one does the rest
    }
  }
  work();
  for (std::thread& worker : workers) worker.join();
}

}  // namespace

std::shared_ptr<KeysoundBank> KeysoundBank::load(const std::string& directory, const std::vector<std::string>& names,
                                                 size_t memoryLimit, int threads) {
  std::shared_ptr<KeysoundBank> bank(new KeysoundBank());
  KeysoundFileFinder finder(directory);
  std::vector<job_t> jobs;
  std::map<std::filesystem::path, size_t> jobOf;
  std::vector<std::string> reasons(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) continue;
    std::filesystem::path path = finder.find(names[i], &reasons[i]);
    if (path.empty()) continue;
    // emplace leaves a known path's entry alone, so the names a.wav, a.wav, b.wav give job 0 with
    // indices 0 and 1, and job 1 with index 2.
    auto [it, added] = jobOf.emplace(path, jobs.size());
    if (added) jobs.push_back({path, {}, nullptr, {}});
    jobs[it->second].indices.push_back(i);
  }
  decodeAll(jobs, memoryLimit, threads);

  bank->_sounds.resize(names.size());
  for (job_t& job : jobs) {
    for (size_t i : job.indices) {
      bank->_sounds[i] = job.sound;
      // A name that find could not resolve has no job and keeps the reason find wrote.
      if (!job.sound) reasons[i] = job.reason;
    }
    if (job.sound) bank->_memoryBytes += bytesOf(*job.sound);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty() && !bank->_sounds[i]) bank->_missing.push_back(names[i] + ": " + reasons[i]);
  }

  std::string missing;
  for (size_t i = 0; i < bank->_missing.size() && i < kMissingLogged; ++i) missing += "; " + bank->_missing[i];
  if (bank->_missing.size() > kMissingLogged) {
    missing += "; and " + std::to_string(bank->_missing.size() - kMissingLogged) + " more";
  }
  engine::log("SOUND", "keysounds: %d of %zu loaded from %s, %.1f MB%s", bank->getLoadedCount(),
              names.size() - std::count(names.begin(), names.end(), std::string()), directory.c_str(),
              static_cast<double>(bank->_memoryBytes) / (1024.0 * 1024.0), missing.c_str());
  return bank;
}

std::shared_ptr<KeysoundBank> KeysoundBank::create(std::vector<std::shared_ptr<SoundBuffer>> sounds) {
  std::shared_ptr<KeysoundBank> bank(new KeysoundBank());
  bank->adopt(std::move(sounds));
  return bank;
}

void KeysoundBank::adopt(std::vector<std::shared_ptr<SoundBuffer>> sounds) {
  // Keyed by the original buffer, so one that sits at several indices is converted once and they
  // go on sharing the result. A null result is stored as well: the conversion is not tried again,
  // yet each index is listed as missing.
  std::map<const SoundBuffer*, std::shared_ptr<SoundBuffer>> converted;
  for (size_t i = 0; i < sounds.size(); ++i) {
    std::shared_ptr<SoundBuffer>& sound = sounds[i];
    if (!sound || isMixFormat(*sound)) continue;
    auto it = converted.find(sound.get());
    if (it == converted.end()) {
      std::shared_ptr<SoundBuffer> stereo;
      if (sound->getSampleLength() > 0) stereo = Resampler::toStereo(*sound, SoundFileDecoder::MIX_FORMAT.rate);
      it = converted.emplace(sound.get(), std::move(stereo)).first;
    }
    if (!it->second) _missing.push_back("sound " + std::to_string(i) + ": empty or cannot be converted");
    sound = it->second;
  }
  // Runs after the replacement, so the total covers the buffers the bank keeps, not the ones
  // handed in.
  std::unordered_set<const SoundBuffer*> counted;
  for (const auto& sound : sounds) {
    if (sound && counted.insert(sound.get()).second) _memoryBytes += bytesOf(*sound);
  }
  _sounds = std::move(sounds);
}

const SoundBuffer* KeysoundBank::getSound(int index) const {
  if (index < 0 || index >= getSoundCount()) return nullptr;
  return _sounds[static_cast<size_t>(index)].get();
}

int KeysoundBank::getLoadedCount() const {
  return static_cast<int>(std::count_if(_sounds.begin(), _sounds.end(), [](const auto& s) { return s != nullptr; }));
}

}  // namespace sound
