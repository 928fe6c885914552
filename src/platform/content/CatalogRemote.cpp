// The catalog's remote side: the update check, the catalog update and the
// downloads of the files remote entries need. Requests go through the web
// stand-in; their handles poll them at each Tick (a gate), so the frame never
// waits on the network.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <system_error>
#include <unordered_set>

#include <openssl/evp.h>
#include <zlib.h>

#include "platform/android/Android.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/web/ResponseHead.h"
#include "platform/web/Transport.h"
#include "platform/web/WebRequest.h"

namespace platform::content {
namespace fs = std::filesystem;
namespace {

// Looked up by name only.
std::map<std::string, std::function<std::string()>, std::less<>>& Properties() {
  // A local static is built at its first use, so a property can be set before this file's other
  // statics exist. `std::less<>` lets a `string_view` be looked up without making a string.
  static std::map<std::string, std::function<std::string()>, std::less<>> properties;
  return properties;
}

// "{Name}" replaced by the runtime property; an unknown name is an error, so
// that no request goes to an address half made.
std::string Evaluate(std::string_view text) {
  // With "Name" giving "x", "a/{Name}/b" becomes "a/x/b". A "{" without a later "}" ends the loop,
  // and the rest is copied as it stands. A value put in is not scanned again for names.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('{', i);
    if (open == std::string_view::npos) break;
    const size_t close = text.find('}', open);
    if (close == std::string_view::npos) break;
    out.append(text.substr(i, open - i));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto it = Properties().find(name);
    // An empty function counts as unknown too, since calling it would raise a less telling
    // `bad_function_call`.
    if (it == Properties().end() || !it->second) {
      throw std::runtime_error("unknown runtime property \"" + std::string(name) + "\"");
    }
    out += it->second();
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

// "a//" and "b" give "a/b", so a base may be written with or without closing slashes. An empty
// base gives "/b".
std::string Join(std::string base, std::string_view name) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/" + std::string(name);
}

// Percent-encodes what may not stand in a path of an address.
std::string EscapePath(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    // The slash passes, so folders stay folders. "%" does not: the path must come in unescaped, or
    // "%20" would turn into "%2520".
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits come first: a space, 0x20, gives 2 and 0 and so "%20". `c` is unsigned,
      // which keeps the shift within the 16 digits for bytes above 127.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

fs::path Persistent() { return fs::path(engine::Application::persistentDataPath()); }

// The text of a hash file: 64 hex digits, blanks around them allowed.
std::optional<std::string> ReadHash(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  if (text.size() != 64) return std::nullopt;
  std::string hash;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    // Lower case, because the result is compared as text with what `Sha256Hex` makes.
    hash += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return hash;
}

// Writes a file whole by way of a temporary beside it, so that a reader never
// sees half of it.
std::error_code WriteReplacing(const fs::path& file, std::string_view bytes) {
  const fs::path temp = file.string() + ".temp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush brings out a failed write while the old file is still in place. The test after it
    // also catches a temporary that could not be opened, as the stream has failed by then.
    out.flush();
    if (!out) return std::make_error_code(std::errc::io_error);
  }
  std::error_code ec;
  // The block above has closed the temporary, so all its bytes are handed over before it takes the
  // final name. An existing file of that name is replaced in one step.
  fs::rename(temp, file, ec);
  if (ec) fs::remove(temp);
  return ec;
}

// One GET into memory, or the reason it never left.
struct Fetch {
  // Null when the transport rule refused the address; `refused` then holds the reason. `done()`
  // reports true in that case, so a gate opens and `Body()` can raise it.
  std::unique_ptr<web::WebRequest> request;
  std::string refused;

  Fetch(const std::string& url, bool allowPlain) {
    if (!web::TransportAllowed(url, allowPlain, &refused)) {
      refused = web::RedactUrl(url) + ": " + refused;
      return;
    }
    request = web::WebRequest::Get(url);
    request->SendWebRequest();
  }
  bool done() const { return !request || request->isDone(); }
  // The body, or raises with the failure.
  std::string Body() const {
    if (!request) throw std::runtime_error(refused);
    if (!request->error().empty()) {
      throw std::runtime_error(web::RedactUrl(request->url()) + ": " + request->error());
    }
    return request->downloadHandler()->GetText();
  }
};

}  // namespace

void Catalog::SetRuntimeProperty(std::string name, std::function<std::string()> value) {
  // Setting a name again replaces its function. The function runs at each `Evaluate`, so a changed
  // value is seen by the next request. The map is shared by all catalogs.
  Properties()[std::move(name)] = std::move(value);
}

void Catalog::ClearRuntimeProperties() { Properties().clear(); }

std::string Catalog::Sha256Hex(std::string_view bytes) {
  // The buffer fits the largest digest; SHA-256 fills 32 bytes of it, which gives 64 hex digits.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

fs::path Catalog::AdmittedPath(std::uint32_t crc, std::int64_t size, std::string_view file) {
  char prefix[32];
  // CRC 0x1A2B, size 500 and "dir/a.bin" give "00001A2B-500-a.bin". Changed content therefore gets
  // a new name, and an older file is not taken for it. The folder is dropped, so entries equal in
  // CRC, size and file name share one file.
  std::snprintf(prefix, sizeof prefix, "%08X-%lld-", crc, static_cast<long long>(size));
  return Persistent() / std::string(kContentCacheFolder) / (prefix + fs::path(file).filename().string());
}

std::size_t Catalog::CheckRemoteCatalog(std::string_view text, const std::string& name) {
  // Parses and counts without storing anything; what the parser raises goes on to the caller.
  return ReadRemoteEntries(std::string(text), name).size();
}

std::vector<ResourceLocator> Catalog::Activate(const std::string& text, const std::string& hash) {
  // Parsed before anything is written: a text that does not parse raises here and leaves both the
  // cache and the active entries as they were.
  std::vector<Entry> entries = ReadRemoteEntries(text, std::string(kCatalogFileName));
  const fs::path folder = Persistent() / std::string(kCatalogCacheFolder);
  std::error_code ec;
  fs::create_directories(folder, ec);
  // The catalog goes first: a hash that names a catalog not in place would
  // make the next start take a stale one for checked.
  if (!ec) ec = WriteReplacing(folder / std::string(kCatalogFileName), text);
  // If the run ends between the two writes, the old hash stands beside the new catalog.
  // `InitializeAsync` then sees the mismatch and leaves the cache alone.
  if (!ec) ec = WriteReplacing(folder / std::string(kHashFileName), hash);
  if (ec) throw std::runtime_error((folder / std::string(kCatalogFileName)).string() + ": " + ec.message());
  // Memory follows only once both files are in place, so a failed write leaves the former catalog
  // active.
  remoteEntries_ = std::move(entries);
  remoteHash_ = hash;
  Rebuild();
  return {locators_.back()};
}

AsyncOperationHandle<bool> Catalog::InitializeAsync() {
  // The cache is read during this call, not at a Tick. A missing file is passed over silently and
  // a bad one only logs a warning; in both cases the handle still gives true.
  const fs::path folder = Persistent() / std::string(kCatalogCacheFolder);
  bool readJson = false;
  bool readHash = false;
  const std::string text = ReadWhole(folder / std::string(kCatalogFileName), readJson);
  const std::string hashText = ReadWhole(folder / std::string(kHashFileName), readHash);
  if (readJson && readHash) {
    const auto hash = ReadHash(hashText);
    // The hash is taken over the text exactly as stored, so one changed byte, even a blank, keeps
    // the cached catalog out.
    if (hash && *hash == Sha256Hex(text)) {
      try {
        remoteEntries_ = ReadRemoteEntries(text, (folder / std::string(kCatalogFileName)).string());
        // Reached only when the parse succeeded, so the hash and the entries change together.
        remoteHash_ = *hash;
        Rebuild();
      } catch (const CatalogError& e) {
        engine::Debug::LogWarning(std::string("the cached catalog is not taken: ") + e.what());
      }
    } else {
      engine::Debug::LogWarning("the cached catalog does not match its hash and is not taken");
    }
  }
  return Start<bool>([] { return true; });
}

AsyncOperationHandle<std::vector<std::string>> Catalog::CheckForCatalogUpdates() {
  if (!remote_) return Start<std::vector<std::string>>([] { return std::vector<std::string>(); });
  std::shared_ptr<Fetch> fetch;
  std::string failure;
  try {
    // Shared, because both the gate and the completion hold the fetch after this call has
    // returned.
    fetch = std::make_shared<Fetch>(Join(Evaluate(remote_->catalog), kHashFileName), PlainAllowed());
  } catch (const std::exception& e) {
    // An error while building the address is kept and raised through the handle, so callers have
    // one place to look for failures.
    failure = e.what();
  }
  auto handle = Start<std::vector<std::string>>([fetch, failure, self = std::weak_ptr<Catalog*>(self_)] {
    if (!fetch) throw std::runtime_error(failure);
    const auto hash = ReadHash(fetch->Body());
    if (!hash) throw std::runtime_error("catalog.hash is not a SHA-256 hex text");
    // The answer may come after the catalog is destroyed. The weak pointer to `self_` shows that
    // without keeping the catalog alive or touching it.
    const auto alive = self.lock();
    if (!alive || !*alive) throw std::runtime_error("the catalog is gone");
    Catalog& catalog = **alive;
    // Remembered so that `UpdateCatalogs` can skip the network when this check found the active
    // hash.
    catalog.checkedHash_ = *hash;
    if (*hash == catalog.remoteHash_) return std::vector<std::string>();
    return std::vector<std::string>{std::string(kRemoteCatalogId)};
  });
  // `back()` must be the operation `Start` has just queued, so nothing else may be started in
  // between. Without a fetch there is no gate to wait for, and the completion raises the failure.
  if (fetch) pending_.back()->SetGate([fetch] { return fetch->done(); });
  return handle;
}

AsyncOperationHandle<std::vector<ResourceLocator>> Catalog::UpdateCatalogs(std::vector<std::string> catalogIds) {
  using Locators = std::vector<ResourceLocator>;
  const bool asked = std::find(catalogIds.begin(), catalogIds.end(), kRemoteCatalogId) != catalogIds.end();
  if (!remote_ || !asked) return Start<Locators>([] { return Locators(); });
  // The last check found the active hash, so no request is made. The test for empty matters:
  // before any check or remote catalog both hashes are empty and would count as equal.
  if (!remoteHash_.empty() && checkedHash_ == remoteHash_) {
    return Start<Locators>([locator = locators_.back()] { return Locators{locator}; });
  }
  // Hash first, then the catalog, unless the hash is the active one.
  struct Update {
    // Shared state of the two steps: the gate fills it as answers arrive, and the completion reads
    // it once the gate has opened.
    std::string base;
    bool allowPlain = false;
    std::string knownHash;
    std::shared_ptr<Fetch> hash;
    std::shared_ptr<Fetch> catalog;
    std::string hashText;
    std::string failure;
    bool upToDate = false;
  };
  auto update = std::make_shared<Update>();
  try {
    update->base = Evaluate(remote_->catalog);
    update->allowPlain = PlainAllowed();
    update->hash = std::make_shared<Fetch>(Join(update->base, kHashFileName), update->allowPlain);
  } catch (const std::exception& e) {
    update->failure = e.what();
  }
  // The hash as it was at this call; the gate compares with this copy and so need not reach into
  // the catalog.
  const std::string active = remoteHash_;
  auto handle = Start<Locators>([update, self = std::weak_ptr<Catalog*>(self_)] {
    if (!update->failure.empty()) throw std::runtime_error(update->failure);
    const auto alive = self.lock();
    if (!alive || !*alive) throw std::runtime_error("the catalog is gone");
    Catalog& catalog = **alive;
    // Must come before the body is read: when the hash was the active one, `update->catalog` was
    // never created.
    if (update->upToDate) return Locators{catalog.locators_.back()};
    const std::string text = update->catalog->Body();
    // Catches a catalog cut short, and one replaced on the server between the two requests.
    // Nothing is written or activated in that case.
    if (Sha256Hex(text) != update->hashText) {
      throw std::runtime_error("catalog.json does not match catalog.hash (" + std::to_string(text.size()) +
                               " bytes read)");
    }
    catalog.checkedHash_ = update->hashText;
    return catalog.Activate(text, update->hashText);
  });
  if (update->failure.empty()) {
    pending_.back()->SetGate([update, active] {
      // An open gate means finished, not successful. A failure is only stored here, and the
      // completion is what raises it.
      if (!update->failure.empty() || update->upToDate) return true;
      if (!update->catalog) {
        if (!update->hash->done()) return false;
        try {
          const auto hash = ReadHash(update->hash->Body());
          if (!hash) throw std::runtime_error("catalog.hash is not a SHA-256 hex text");
          update->hashText = *hash;
          if (*hash == active) {
            update->upToDate = true;
            return true;
          }
          // Sent in the same poll that found the hash ready. A refused fetch counts as done at
          // once, and its reason comes out when the completion asks for the body.
          update->catalog = std::make_shared<Fetch>(Join(update->base, kCatalogFileName), update->allowPlain);
        } catch (const std::exception& e) {
          update->failure = e.what();
          return true;
        }
      }
      return update->catalog->done();
    });
  }
  return handle;
}

std::vector<const Catalog::Entry*> Catalog::EntriesOf(const std::vector<std::string>& keys) const {
  // The views point into the caller's `keys`, which outlive this call.
  std::unordered_set<std::string_view> wanted(keys.begin(), keys.end());
  std::vector<const Entry*> found;
  for (const Entry& entry : entries_) {
    // An entry is listed once even if its address and several labels are asked for, in the order
    // of `entries_`. A key that matches nothing adds nothing and raises no error.
    bool named = wanted.contains(entry.address);
    for (size_t i = 0; !named && i < entry.labels.size(); ++i) named = wanted.contains(entry.labels[i]);
    if (named) found.push_back(&entry);
  }
  return found;
}

namespace {

// One file a download needs, by its admitted name.
struct Need {
  std::string file;  // the entry's file below the files base
  std::int64_t size = 0;
  std::uint32_t crc = 0;
  fs::path admitted;
};

bool Admitted(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Streams one answer into "<admitted>.temp", resuming what it holds: the
// range rule decides what the answer does to it. It keeps the CRC of what
// the file holds and refuses bytes past the size the catalog names, so that
// a hostile server cannot fill the disk. Each chunk is charged to the
// storage budget first.
class AdmissionHandler : public web::DownloadHandlerScript {
 public:
  AdmissionHandler(const Need& need, web::WebRequest& request)
      : DownloadHandlerScript(64 * 1024), need_(need), temp_(need.admitted.string() + ".temp") {
    // Append mode puts each write at the end of the file, so neither a resumed nor an emptied file
    // needs a seek.
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      failure_ = temp_.string() + ": " + std::generic_category().message(errno);
      return;
    }
    // Has to come before the header is built: with 1000 bytes held the range is "bytes=1000-",
    // with none it is "bytes=0-". The CRC also goes on from there, so the held bytes need no
    // second reading at the end.
    have_ = HeldCrc();
    request.SetRequestHeader("Range", "bytes=" + std::to_string(have_) + "-");
  }
  ~AdmissionHandler() override { Close(); }

  std::int64_t have() const { return have_; }
  const std::string& failure() const { return failure_; }
  bool complete() const { return complete_; }
  // What the file holds is not a start of the listed file.
  bool discard() const { return discard_; }
  const fs::path& temp() const { return temp_; }
  std::uint32_t crc() const { return crc_; }
  // For a file already held in full no answer arrives to set this, and `Finish` would report an
  // early end.
  void MarkHeld() { complete_ = true; }
  void Close() {
    // May be called repeatedly: the completion, `Finish`, `StopAll` and the destructor all do, and
    // -1 keeps a descriptor from being closed twice.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 protected:
  bool ReceiveData(const std::uint8_t* data, int length) override {
    if (!failure_.empty()) return false;
    // A dropped answer returns true although its bytes are not stored; a refused one returns
    // false.
    if (!Decide()) return answer_ == web::ResumeAnswer::Drop;
    // With 1000 bytes listed and 900 held, a chunk of 200 would make 1100 and is turned away
    // before any of it is written. `discard_` then makes `Finish` remove the temporary.
    if (have_ + length > need_.size) {
      failure_ = need_.file + ": the answer is larger than the " + std::to_string(need_.size) + " bytes listed";
      discard_ = true;
      return false;
    }
    if (!android::StorageBudget::Charge(length)) return Fail(std::errc::no_space_on_device);
    for (int written = 0; written < length;) {
      // A write may take only part of the chunk, or be interrupted by a signal before taking any;
      // the loop goes on from what was written.
      const ssize_t n = ::write(fd_, data + written, static_cast<size_t>(length - written));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Fail(std::errc(errno));
      }
      written += static_cast<int>(n);
    }
    // CRC and length move only after the whole chunk is in the file. If a write fails midway they
    // lag behind it, but the next try counts the file anew in `HeldCrc`.
    crc_ = static_cast<std::uint32_t>(::crc32(crc_, data, static_cast<uInt>(length)));
    have_ += length;
    return true;
  }
  void CompleteContent() override {
    // An answer without a body brings no chunk, so it has to be judged here. After chunks this
    // call changes nothing.
    Decide();
    complete_ = failure_.empty() && answer_ != web::ResumeAnswer::Drop;
    Close();
  }

 private:
  // The CRC of what an earlier try left; its length is where the range starts.
  std::int64_t HeldCrc() {
    std::ifstream in(temp_, std::ios::binary);
    std::vector<char> buffer(64 * 1024);
    std::int64_t held = 0;
    crc_ = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
    // The last block is usually short, which makes `read` fail; `gcount` still tells how many
    // bytes came, and they must be counted.
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
      crc_ = static_cast<std::uint32_t>(
          ::crc32(crc_, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(in.gcount())));
      held += in.gcount();
    }
    return held;
  }

  // False when nothing of this answer goes into the file.
  bool Decide() {
    // The answer is judged once, against the length held before its first byte. Later chunks reuse
    // the result, since `have_` has grown by then and no longer fits the range that was asked for.
    if (decided_) return answer_ == web::ResumeAnswer::Append;
    decided_ = true;
    web::WebRequest* req = request();
    answer_ = web::ClassifyResumeAnswer(req ? req->responseCode() : 0,
                                        req ? req->GetResponseHeader("Content-Range") : std::string(),
                                        static_cast<std::uint64_t>(have_), &failure_);
    if (answer_ == web::ResumeAnswer::Restart) {
      // What the file held cannot be trusted to be the resource's start.
      if (::ftruncate(fd_, 0) != 0) return Fail(std::errc(errno));
      // Length and CRC must start over with the emptied file, or the final comparison would
      // include bytes that are gone.
      have_ = 0;
      crc_ = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
      // From here the answer is an ordinary append, starting at byte 0.
      answer_ = web::ResumeAnswer::Append;
    }
    return answer_ == web::ResumeAnswer::Append;
  }
  bool Fail(std::errc code) {
    failure_ = need_.file + ": " + std::make_error_code(code).message();
    answer_ = web::ResumeAnswer::Refuse;
    return false;
  }

  Need need_;
  fs::path temp_;
  int fd_ = -1;
  std::int64_t have_ = 0;
  std::uint32_t crc_ = 0;
  bool decided_ = false;
  web::ResumeAnswer answer_ = web::ResumeAnswer::Refuse;
  bool complete_ = false;
  bool discard_ = false;
  std::string failure_;
};

}  // namespace

AsyncOperationHandle<std::int64_t> Catalog::GetDownloadSizeAsync(const std::vector<std::string>& keys) {
  std::int64_t total = 0;
  std::set<fs::path> counted;
  for (const Entry* entry : EntriesOf(keys)) {
    if (!entry->remote) continue;
    const fs::path admitted = AdmittedPath(entry->crc, entry->size, entry->file);
    // Entries that share an admitted file are counted once, and a file already in place costs
    // nothing.
    if (!counted.insert(admitted).second || Admitted(admitted)) continue;
    total += entry->size;
  }
  return Start<std::int64_t>([total] { return total; });
}

struct Catalog::Job {
  // A null `request` marks a file that was already held in full. `need` is an index into `needs`,
  // which is filled before the first transfer starts.
  struct Transfer {
    std::unique_ptr<web::WebRequest> request;
    std::shared_ptr<AdmissionHandler> handler;
    size_t need = 0;
  };
  std::string base;
  bool allowPlain = false;
  std::vector<Need> needs;
  // Indices of needs not yet started. Each moves from here to `running`, and its size goes to
  // `finished` once the file is admitted.
  std::deque<size_t> queued;
  std::vector<Transfer> running;
  std::int64_t total = 0;
  std::int64_t finished = 0;  // bytes of the files admitted
  std::string failure;

  std::int64_t Downloaded() const {
    // With 1000 bytes admitted and 300 held by a running transfer this gives 1300. Bytes resumed
    // from an earlier try count from the start, which fits `total`, the sum of full sizes.
    std::int64_t bytes = finished;
    for (const Transfer& t : running) bytes += t.handler->have();
    return bytes;
  }

  void StartMore() {
    while (failure.empty() && running.size() < kMaxDownloads && !queued.empty()) {
      const size_t index = queued.front();
      queued.pop_front();
      Transfer t;
      t.need = index;
      const std::string url = Join(base, EscapePath(needs[index].file));
      t.request = std::make_unique<web::WebRequest>(url);
      t.handler = std::make_shared<AdmissionHandler>(needs[index], *t.request);
      // The temporary could not be opened. The failure stops this loop, and the next `Poll` ends
      // the whole job.
      if (!t.handler->failure().empty()) {
        failure = t.handler->failure();
        return;
      }
      // An earlier try that got every byte but was not admitted: no request.
      if (t.handler->have() >= needs[index].size) {
        t.request.reset();
        t.handler->MarkHeld();
        running.push_back(std::move(t));
        continue;
      }
      // The handler's constructor has already set the Range header, which has to be on the request
      // before it is sent.
      t.request->SetDownloadHandler(t.handler);
      t.request->SendWebRequest();
      running.push_back(std::move(t));
    }
  }

  // Admits a finished transfer's file, or says why not.
  std::string Finish(Transfer& t) {
    const Need& need = needs[t.need];
    AdmissionHandler& h = *t.handler;
    h.Close();
    std::error_code ec;
    // Removed before any return below, because a temporary left here would be resumed by the next
    // try. After a broken connection it is kept for that very purpose.
    if (h.discard()) fs::remove(h.temp(), ec);
    // The handler's own reason goes first, as it tells more than the error of a request that it
    // stopped.
    if (!h.failure().empty()) return h.failure();
    if (t.request && !t.request->error().empty()) return web::RedactUrl(t.request->url()) + ": " + t.request->error();
    if (!h.complete()) return need.file + ": the answer ended early";
    // Length and CRC must both match. The file is removed on a mismatch, since resuming from wrong
    // bytes would fail the same way each time.
    if (h.have() != need.size || h.crc() != need.crc) {
      fs::remove(h.temp(), ec);
      char text[160];
      std::snprintf(text, sizeof text, "crc mismatch: %s expected %08X got %08X", need.file.c_str(), need.crc, h.crc());
      return text;
    }
    // Only now does the file get the name that `Admitted` looks for, so a partial download is not
    // taken for a finished one.
    fs::rename(h.temp(), need.admitted, ec);
    if (ec) return need.admitted.string() + ": " + ec.message();
    finished += need.size;
    return {};
  }

  // The others stop; what they hold stays for the next try.
  void StopAll() {
    for (Transfer& t : running) {
      // The request stops before its handler's file is closed, and both happen before the
      // transfers are destroyed.
      if (t.request) t.request->Abort();
      t.handler->Close();
    }
    running.clear();
    queued.clear();
  }

  // One step, at each Tick: true once everything is admitted or one failed.
  bool Poll() {
    for (size_t i = 0; i < running.size() && failure.empty();) {
      // A transfer without a request needs no waiting and is finished at once.
      if (running[i].request && !running[i].request->isDone()) {
        ++i;
        continue;
      }
      failure = Finish(running[i]);
      // The next transfer moves into place `i`, so the index stays. Erasing right after `Finish`
      // also keeps the file's bytes from counting both as finished and as running.
      running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Fills the places just freed. A file found complete here is finished by the next step, as the
    // loop above has already run.
    if (failure.empty()) StartMore();
    if (!failure.empty()) {
      StopAll();
      return true;
    }
    return running.empty() && queued.empty();
  }
};

AsyncOperationHandle<bool> Catalog::DownloadDependenciesAsync(const std::vector<std::string>& keys, MergeMode mode) {
  auto job = std::make_shared<Job>();
  // Not raised here: the first `Poll` sees the failure and opens the gate, and the completion
  // raises it.
  if (mode != MergeMode::Union) job->failure = "only the Union merge of keys is taken";
  std::set<fs::path> listed;
  for (const Entry* entry : EntriesOf(keys)) {
    if (!entry->remote || !job->failure.empty()) continue;
    Need need{entry->file, entry->size, entry->crc, AdmittedPath(entry->crc, entry->size, entry->file)};
    // Two entries with the same admitted file would otherwise write to one temporary at the same
    // time.
    if (!listed.insert(need.admitted).second || Admitted(need.admitted)) continue;
    job->total += need.size;
    // The size before the push is the index the need is about to get: 0 for the first, 1 for the
    // second.
    job->queued.push_back(job->needs.size());
    job->needs.push_back(std::move(need));
  }
  // With nothing left to fetch, neither a remote side nor an address is needed; the first `Poll`
  // finds both lists empty and the handle gives true.
  if (job->failure.empty() && !job->needs.empty()) {
    try {
      if (!remote_) throw std::runtime_error("the catalog names no remote files");
      job->base = Evaluate(remote_->files);
      job->allowPlain = PlainAllowed();
      std::string why;
      // Refused before any request: every file goes to the same base.
      if (!web::TransportAllowed(job->base, job->allowPlain, &why)) {
        throw std::runtime_error(web::RedactUrl(job->base) + ": " + why);
      }
      std::error_code ec;
      // The folder must exist before `StartMore`, because each handler opens its temporary there.
      // An existing folder is no error.
      fs::create_directories(Persistent() / std::string(kContentCacheFolder), ec);
      if (ec) throw std::runtime_error((Persistent() / std::string(kContentCacheFolder)).string() + ": " + ec.message());
      // The first transfers start within this call; later ones start from `Poll` as places become
      // free.
      job->StartMore();
    } catch (const std::exception& e) {
      job->failure = e.what();
    }
  }
  auto handle = Start<bool>([job] {
    if (!job->failure.empty()) throw std::runtime_error(job->failure);
    return true;
  });
  // Gate, status, release hook and completion share one job, which therefore lives as long as any
  // of them is held. The gate is also what drives the work, as each call takes a step.
  pending_.back()->SetGate([job] { return job->Poll(); });
  pending_.back()->SetStatusSource([job] { return DownloadStatus{job->total, job->Downloaded(), false}; });
  // A released download stops its transfers.
  pending_.back()->SetReleaseHook([job] { job->StopAll(); });
  return handle;
}

}  // namespace platform::content
