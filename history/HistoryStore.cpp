/*
 * Keeps a configuration history in a bare git repository through libgit2: each device has one
 * file, named by its MAC, on the single branch main, and each recorded change is a commit that
 * replaces that file. Open creates or checks the folder, takes the folder lock, initializes an
 * empty folder as a repository, and checks that HEAD points at main and that the tip's files can
 * be read. Record writes the device file, makes no commit when the latest stored file is
 * identical, and otherwise builds a new tree from the parent's and commits it under the lock. Log,
 * Devices, Resolve and Load take no lock; they walk commits and tie each one to the devices whose
 * files it added or changed.
 */
#include "history/HistoryStore.h"

#include <git2.h>
#include <git2/sys/odb_backend.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <system_error>

#include "history/FolderAccess.h"
#include "history/FolderLock.h"
#include "model/ValueText.h"
#include "platform/OwnerOnlyFile.h"
#include "platform/SystemError.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tunewise {

namespace fs = std::filesystem;

namespace {

// Open requires HEAD to be a symbolic reference to exactly this name.
constexpr const char* kBranch = "refs/heads/main";
constexpr const char* kBranchName = "main";

// libgit2 is started once for the process and stopped when the process ends.
void StartLibgit2() {
    // The function-local static builds the library once, on the first call; its destructor shuts
    // libgit2 down when the process ends.
    struct Library {
        Library() {
            git_libgit2_init();
            // A version that is committed is on the disk: objects and the branch are flushed.
            git_libgit2_opts(GIT_OPT_ENABLE_FSYNC_GITDIR, 1);
        }
        ~Library() { git_libgit2_shutdown(); }
    };
    static const Library library;
}

// A deleter that calls the matching libgit2 free function, so each handle is freed once, when its
// owner goes.
template <typename T, void (*Free)(T*)>
struct GitFree {
    void operator()(T* object) const { Free(object); }
};
template <typename T, void (*Free)(T*)>
using GitOwner = std::unique_ptr<T, GitFree<T, Free>>;

using Repository = GitOwner<git_repository, git_repository_free>;
using Commit = GitOwner<git_commit, git_commit_free>;
using Tree = GitOwner<git_tree, git_tree_free>;
using TreeBuilder = GitOwner<git_treebuilder, git_treebuilder_free>;
using Blob = GitOwner<git_blob, git_blob_free>;
using Reference = GitOwner<git_reference, git_reference_free>;
using RevWalk = GitOwner<git_revwalk, git_revwalk_free>;
using Signature = GitOwner<git_signature, git_signature_free>;
using Odb = GitOwner<git_odb, git_odb_free>;

// The text of libgit2's last error, on one line.
std::string GitErrorText() {
    // Newlines become spaces and trailing spaces are dropped, so the text fits into the one-line
    // reasons built from it.
    const git_error* error = git_error_last();
    std::string text = error && error->message ? error->message : "unknown error";
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A path in UTF-8, as libgit2 takes it and as the operator's messages are written.
std::string GitPath(const fs::path& path) {
    // The UTF-8 form of the path is copied byte for byte; on Windows this turns the native wide
    // path into UTF-8.
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Every reason built here starts by naming the folder: "configuration history <folder>: <what>".
HistoryError Failure(HistoryError::Kind kind, const fs::path& directory, std::string_view what) {
    return {kind, "configuration history " + GitPath(directory) + ": " + std::string(what)};
}

// A failed libgit2 call: its reason, and what kind of failure that is.
HistoryError GitFailure(const fs::path& directory, std::string_view what,
                        HistoryError::Kind kind = HistoryError::Kind::Io) {
    const std::string text = GitErrorText();
    // A libgit2 message containing the system's text for ENOSPC is reported as a full disk,
    // whatever kind the caller gave.
    if (text.find(std::strerror(ENOSPC)) != std::string::npos)
        kind = HistoryError::Kind::DiskFull;
    return Failure(kind, directory, std::string(what) + ": " + text);
}

std::string OidText(const git_oid& id) {
    // Room for a full-length hex id and its terminator.
    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(text, sizeof text, &id);
    return text;
}

// Text for a commit message or a signature: control characters become spaces.
std::string Clean(std::string_view text) {
    // Control characters are replaced, not removed, so the text keeps its length.
    std::string clean(text);
    std::replace_if(
        clean.begin(), clean.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
    return clean;
}

// What git leaves behind when a process dies while it writes: files that would make the next
// update of the branch fail. Only called under the folder's lock, when nobody of ours writes.
void ClearLeftovers(const fs::path& directory) {
    // Errors are ignored, so a missing file or a missing refs folder is not a failure. Only *.lock
    // files are removed: the four named ones at the top, and any under refs.
    std::error_code ignored;
    for (const char* name : {"HEAD.lock", "packed-refs.lock", "config.lock", "index.lock"})
        fs::remove(directory / name, ignored);
    for (fs::recursive_directory_iterator it(directory / "refs", ignored), end;
         !ignored && it != end; it.increment(ignored)) {
        if (it->path().extension() == ".lock")
            fs::remove(it->path(), ignored);
    }
}

// The folder's files are its owner's alone.
void MakeOwnerOnlyTree(const fs::path& directory) {
#ifndef _WIN32
    // Symlinks are skipped, so chmod never follows one out of the folder; folders get 0700,
    // everything else 0600, and errors are ignored.
    std::error_code ignored;
    for (fs::recursive_directory_iterator it(directory, ignored), end; !ignored && it != end;
         it.increment(ignored)) {
        if (it->is_symlink(ignored))
            continue;
        ::chmod(it->path().c_str(), it->is_directory(ignored) ? 0700 : 0600);
    }
#else
    (void)directory;
#endif
}

// Opens exactly this folder, with no search of its parents. A loose-object backend with owner-only
// modes (0700 folders, 0600 files, fsync on) is then added at priority 100, so that new loose
// objects are written with those modes.
HistoryResult<Repository> OpenRepository(const fs::path& directory) {
    git_repository* raw = nullptr;
    if (git_repository_open_ext(&raw, GitPath(directory).c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr) != 0) {
        return GitFailure(directory, "cannot open the repository", HistoryError::Kind::Broken);
    }
    Repository repository(raw);
    // New objects are the owner's alone, as the rest of the folder.
    git_odb* odbRaw = nullptr;
    if (git_repository_odb(&odbRaw, repository.get()) != 0)
        return GitFailure(directory, "cannot open its objects", HistoryError::Kind::Broken);
    // The repository keeps its object database; this handle is only released at return.
    const Odb odb(odbRaw);
    git_odb_backend* loose = nullptr;
    const std::string objects = GitPath(directory / "objects");
    if (git_odb_backend_loose(&loose, objects.c_str(), -1, 1, 0700, 0600) != 0)
        return GitFailure(directory, "cannot open its objects", HistoryError::Kind::Broken);
    // Once added, the database owns the backend; when adding fails, the backend is freed here.
    if (git_odb_add_backend(odb.get(), loose, 100) != 0) {
        loose->free(loose);
        return GitFailure(directory, "cannot open its objects", HistoryError::Kind::Broken);
    }
    return repository;
}

// The branch's latest commit; nothing while the history is empty.
HistoryResult<std::optional<git_oid>> BranchTip(git_repository* repository,
                                                const fs::path& directory) {
    git_oid id;
    // A missing branch is the empty history, not an error; any other failure is reported as a
    // damaged repository.
    const int result = git_reference_name_to_id(&id, repository, kBranch);
    if (result == GIT_ENOTFOUND)
        return std::optional<git_oid>();
    if (result != 0)
        return GitFailure(directory, "cannot read the branch", HistoryError::Kind::Broken);
    return std::optional<git_oid>(id);
}

HistoryResult<Commit> LookupCommit(git_repository* repository, const git_oid& id,
                                   const fs::path& directory) {
    git_commit* raw = nullptr;
    if (git_commit_lookup(&raw, repository, &id) != 0) {
        return GitFailure(directory, "cannot read version " + OidText(id),
                          HistoryError::Kind::Broken);
    }
    return Commit(raw);
}

HistoryResult<Tree> TreeOf(const git_commit* commit, const fs::path& directory) {
    git_tree* raw = nullptr;
    if (git_commit_tree(&raw, commit) != 0) {
        return GitFailure(directory,
                          "cannot read the files of version " + OidText(*git_commit_id(commit)),
                          HistoryError::Kind::Broken);
    }
    return Tree(raw);
}

// The devices whose file a commit changed (added or replaced), by their files' names.
HistoryResult<std::vector<Mac>> ChangedDevices(git_repository* repository, const git_commit* commit,
                                               const fs::path& directory) {
    // Compares each MAC-named entry of the commit's tree with the entry of the same name in its
    // first parent's tree; an entry counts when it is new or its blob id differs. Removed entries
    // and files with other names never count, and in a root commit every device file counts.
    auto tree = TreeOf(commit, directory);
    if (!tree)
        return tree.Error();
    Tree parentTree;
    if (git_commit_parentcount(commit) > 0) {
        git_commit* parent = nullptr;
        if (git_commit_parent(&parent, commit, 0) != 0) {
            return GitFailure(directory,
                              "cannot read the version before " + OidText(*git_commit_id(commit)),
                              HistoryError::Kind::Broken);
        }
        const Commit owned(parent);
        auto parentFiles = TreeOf(parent, directory);
        if (!parentFiles)
            return parentFiles.Error();
        parentTree = std::move(*parentFiles);
    }
    (void)repository;
    std::vector<Mac> devices;
    const std::size_t count = git_tree_entrycount(tree->get());
    for (std::size_t i = 0; i < count; ++i) {
        const git_tree_entry* entry = git_tree_entry_byindex(tree->get(), i);
        const auto mac = MacOfDeviceFileName(git_tree_entry_name(entry));
        if (!mac)
            continue;
        const git_tree_entry* before =
            parentTree ? git_tree_entry_byname(parentTree.get(), git_tree_entry_name(entry))
                       : nullptr;
        if (!before || git_oid_cmp(git_tree_entry_id(before), git_tree_entry_id(entry)) != 0)
            devices.push_back(*mac);
    }
    return devices;
}

// Commit time is whole seconds since the epoch; subject and body come from the commit message and
// are empty when libgit2 gives none.
HistoryVersion VersionOf(const git_commit* commit, const Mac& mac) {
    HistoryVersion version;
    version.id = OidText(*git_commit_id(commit));
    version.time =
        std::chrono::system_clock::time_point(std::chrono::seconds(git_commit_time(commit)));
    version.mac = mac;
    const char* summary = git_commit_summary(const_cast<git_commit*>(commit));
    version.subject = summary ? summary : "";
    const char* body = git_commit_body(const_cast<git_commit*>(commit));
    version.body = body ? body : "";
    return version;
}

// Every version on the branch, newest first; `keep` says which to take and when to stop.
template <typename Keep>
HistoryResult<std::vector<HistoryVersion>> Walk(const fs::path& directory, Keep keep) {
    auto repository = OpenRepository(directory);
    if (!repository)
        return repository.Error();
    git_repository* repo = repository->get();
    std::vector<HistoryVersion> versions;
    auto tip = BranchTip(repo, directory);
    if (!tip)
        return tip.Error();
    if (!*tip)
        return versions;
    git_revwalk* rawWalk = nullptr;
    if (git_revwalk_new(&rawWalk, repo) != 0)
        return GitFailure(directory, "cannot walk the versions");
    const RevWalk walk(rawWalk);
    git_revwalk_sorting(walk.get(), GIT_SORT_TOPOLOGICAL);
    if (git_revwalk_push(walk.get(), &**tip) != 0)
        return GitFailure(directory, "cannot walk the versions", HistoryError::Kind::Broken);
    git_oid id;
    int result = 0;
    while ((result = git_revwalk_next(&id, walk.get())) == 0) {
        auto commit = LookupCommit(repo, id, directory);
        if (!commit)
            return commit.Error();
        auto devices = ChangedDevices(repo, commit->get(), directory);
        if (!devices)
            return devices.Error();
        for (const Mac& mac : *devices) {
            if (!keep(VersionOf(commit->get(), mac), versions))
                return versions;
        }
    }
    // GIT_ITEROVER is the normal end of the walk; any other code means it broke off.
    if (result != GIT_ITEROVER)
        return GitFailure(directory, "cannot walk the versions", HistoryError::Kind::Broken);
    return versions;
}

// True for an empty folder or one whose only entry is the lock file; a folder that cannot be read
// gives false.
bool IsEmptyButLock(const fs::path& directory) {
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename() != kFolderLockFile)
            return false;
    }
    return !error;
}

// Who may use the folder: its owner alone.
std::optional<HistoryError> CheckFolder(const fs::path& directory) {
    if (std::optional<std::string> refusal = FolderAccessRefusal(directory))
        return Failure(HistoryError::Kind::Refused, directory, *refusal);
    return std::nullopt;
}

HistoryError InitFailure(const fs::path& directory) {
    return GitFailure(directory, "cannot create the repository");
}

}  // namespace

// Kept behind a pointer so HistoryStore moves cheaply. Deadline starts a new wait from now at each
// call, so each lock attempt gets the full lockDeadline.
struct HistoryStore::State {
    fs::path directory;
    HistoryOptions options;

    std::chrono::steady_clock::time_point Deadline() const {
        return std::chrono::steady_clock::now() + options.lockDeadline;
    }
};

// The cleaned subject, then the non-empty Tool/Command/Host/User lines, then one line per change.
// Each block follows a blank line, its last newline is dropped, and empty blocks are left out:
// subject "s" with only Tool "t" gives "s\n\nTool: t\n".
std::string HistoryMessage::Text() const {
    std::string text = Clean(subject);
    std::string about;
    for (const auto& [name, value] : {std::pair{"Tool", &tool}, std::pair{"Command", &command},
                                      std::pair{"Host", &host}, std::pair{"User", &user}}) {
        if (!value->empty())
            about += std::string(name) + ": " + Clean(*value) + "\n";
    }
    std::string changeLines;
    for (const std::string& change : changes)
        changeLines += Clean(change) + "\n";
    for (const std::string& part : {about, changeLines}) {
        if (!part.empty())
            text += "\n\n" + part.substr(0, part.size() - 1);
    }
    return text + "\n";
}

// A non-empty TUNEWISE_HISTORY wins. On Windows the folder goes under LOCALAPPDATA; elsewhere
// under XDG_DATA_HOME when it is absolute, else under HOME's .local/share, and under a relative
// path when neither is set.
fs::path HistoryStore::DefaultDirectory() {
    if (const char* given = std::getenv("TUNEWISE_HISTORY"); given && *given)
        return given;
#ifdef _WIN32
    if (const char* local = std::getenv("LOCALAPPDATA"); local && *local)
        return fs::path(local) / "Tunewise" / "history";
    return fs::path("Tunewise") / "history";
#else
    fs::path data;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        data = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        data = fs::path(home) / ".local" / "share";
    else
        data = fs::path(".local") / "share";
    return data / "tunewise" / "history";
#endif
}

HistoryResult<HistoryStore> HistoryStore::Open(const fs::path& given, HistoryOptions options) {
    StartLibgit2();
    std::error_code error;
    // When the path cannot be made absolute, it is used as given.
    fs::path directory = fs::absolute(given, error);
    if (error)
        directory = given;
    // A missing folder is created owner-only after its parents; a creation error is ignored when
    // the folder exists anyway, for instance when another process made it meanwhile.
    if (!fs::exists(directory, error)) {
        if (directory.has_parent_path())
            fs::create_directories(directory.parent_path(), error);
        if (const int made = MakeOwnerOnlyDirectory(directory);
            made != 0 && !fs::exists(directory)) {
#ifdef _WIN32
            const std::string why = WindowsErrorText(static_cast<unsigned long>(made));
#else
            const std::string why = SystemErrorText(made);
#endif
            return Failure(HistoryError::Kind::Io, directory, "cannot be created: " + why);
        }
    }
    // Access is checked before anything is read from or written to the folder.
    if (auto refused = CheckFolder(directory))
        return *refused;
    // From here on the canonical path is used, so the lock's mutex and every message name the
    // folder the same way.
    directory = fs::canonical(directory, error);
    if (error)
        return Failure(HistoryError::Kind::Io, given, "cannot be read: " + error.message());

    // A folder of other things is left as it is: not even the lock file is put in it.
    if (!IsEmptyButLock(directory) && !fs::exists(directory / "HEAD", error)) {
        return Failure(HistoryError::Kind::Refused, directory,
                       "holds other files and is not a configuration history");
    }
    auto state = std::make_unique<State>(State{directory, std::move(options)});
    // The lock is held only until Open returns and covers the initialization and the checks below;
    // the store keeps no lock of its own.
    auto lock = FolderLock::Take(directory, state->Deadline());
    if (!lock)
        return Failure(lock.Error().kind, directory, lock.Error().reason);
    // Checked again under the lock, so only one opener initializes an empty folder.
    if (IsEmptyButLock(directory)) {
        git_repository_init_options init;
        git_repository_init_options_init(&init, GIT_REPOSITORY_INIT_OPTIONS_VERSION);
        // A bare repository whose first branch is main; its modes follow the umask, and
        // MakeOwnerOnlyTree narrows them afterwards.
        init.flags = GIT_REPOSITORY_INIT_BARE | GIT_REPOSITORY_INIT_MKPATH;
        init.mode = GIT_REPOSITORY_INIT_SHARED_UMASK;
        init.initial_head = kBranchName;
        init.description = "Tunewise configuration history: one file per device";
        git_repository* raw = nullptr;
        if (git_repository_init_ext(&raw, GitPath(directory).c_str(), &init) != 0)
            return InitFailure(directory);
        // Only the files on disk are needed here; the repository is opened again below, for new
        // and old folders alike.
        git_repository_free(raw);
        MakeOwnerOnlyTree(directory);
    }

    git_repository* raw = nullptr;
    if (git_repository_open_ext(&raw, GitPath(directory).c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr) != 0) {
        // A repository-class error with no HEAD file means the folder holds something else, so it
        // is refused rather than called damaged.
        if (git_error_last() && git_error_last()->klass == GIT_ERROR_REPOSITORY &&
            !fs::exists(directory / "HEAD", error)) {
            return Failure(HistoryError::Kind::Refused, directory,
                           "holds other files and is not a configuration history");
        }
        return GitFailure(directory, "is a damaged repository", HistoryError::Kind::Broken);
    }
    const Repository repository(raw);
    // A repository with a working tree is refused, even when it is otherwise sound.
    if (!git_repository_is_bare(repository.get())) {
        return Failure(HistoryError::Kind::Refused, directory,
                       "is a git repository with a working tree, not a configuration history");
    }
    // HEAD names the one branch, and the branch, when there is one, leads to a version whose
    // files can be read.
    git_reference* rawHead = nullptr;
    if (git_reference_lookup(&rawHead, repository.get(), "HEAD") != 0)
        return GitFailure(directory, "is a damaged repository", HistoryError::Kind::Broken);
    const Reference head(rawHead);
    if (git_reference_type(head.get()) != GIT_REFERENCE_SYMBOLIC ||
        std::string_view(git_reference_symbolic_target(head.get())) != kBranch) {
        return Failure(
            HistoryError::Kind::Broken, directory,
            std::string("is a damaged repository: its HEAD is not the branch ") + kBranchName);
    }
    auto tip = BranchTip(repository.get(), directory);
    if (!tip)
        return tip.Error();
    // The tip commit and its tree are read here, so a broken branch fails at Open and not at the
    // first Record or Load.
    if (*tip) {
        auto commit = LookupCommit(repository.get(), **tip, directory);
        if (!commit)
            return commit.Error();
        auto tree = TreeOf(commit->get(), directory);
        if (!tree)
            return tree.Error();
    }
    return HistoryStore(std::move(state));
}

HistoryStore::HistoryStore(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is complete, as the unique_ptr's deleter needs.
HistoryStore::HistoryStore(HistoryStore&&) noexcept = default;
HistoryStore& HistoryStore::operator=(HistoryStore&&) noexcept = default;
HistoryStore::~HistoryStore() = default;

const fs::path& HistoryStore::Directory() const {
    return state_->directory;
}

HistoryResult<HistoryRecorded> HistoryStore::Record(const ProductDataStruct& record,
                                                    const HistoryMessage& message) {
    const fs::path& directory = state_->directory;
    // The file is written before the lock is taken, so the lock covers only the repository work.
    const std::string text = WriteDeviceFile(record, DeviceText(state_->options.codePage));
    const Mac mac = record.GetMac();
    const std::string name = DeviceFileName(mac);

    auto lock = FolderLock::Take(directory, state_->Deadline());
    if (!lock)
        return Failure(lock.Error().kind, directory, lock.Error().reason);
    // Leftover git lock files are cleared only now, with the folder lock held.
    ClearLeftovers(directory);
    auto repository = OpenRepository(directory);
    if (!repository)
        return repository.Error();
    git_repository* repo = repository->get();

    auto tip = BranchTip(repo, directory);
    if (!tip)
        return tip.Error();
    Commit parent;
    Tree parentTree;
    if (*tip) {
        auto commit = LookupCommit(repo, **tip, directory);
        if (!commit)
            return commit.Error();
        auto tree = TreeOf(commit->get(), directory);
        if (!tree)
            return tree.Error();
        parent = std::move(*commit);
        parentTree = std::move(*tree);
        // When the device's latest stored file is byte for byte the same, an empty result comes
        // back and no commit is made.
        if (const git_tree_entry* entry = git_tree_entry_byname(parentTree.get(), name.c_str())) {
            git_blob* rawBlob = nullptr;
            if (git_blob_lookup(&rawBlob, repo, git_tree_entry_id(entry)) == 0) {
                const Blob blob(rawBlob);
                const std::string_view latest(
                    static_cast<const char*>(git_blob_rawcontent(rawBlob)),
                    static_cast<std::size_t>(git_blob_rawsize(rawBlob)));
                if (latest == text)
                    return HistoryRecorded{};
            }
            // A latest version that cannot be read is replaced by this one.
        }
    }

    git_oid blobId;
    if (git_blob_create_from_buffer(&blobId, repo, text.data(), text.size()) != 0)
        return GitFailure(directory, "cannot write the device's file");
    // The same file stored before in an object that has since been damaged is not written
    // again by git: its damaged copy is taken away and the file written anew.
    if (git_blob* check = nullptr; git_blob_lookup(&check, repo, &blobId) == 0) {
        git_blob_free(check);
    } else {
        const std::string hex = OidText(blobId);
        std::error_code ignored;
        // A loose object's path: objects/, the first two hex digits, then the rest.
        fs::remove(directory / "objects" / hex.substr(0, 2) / hex.substr(2), ignored);
        if (git_blob_create_from_buffer(&blobId, repo, text.data(), text.size()) != 0)
            return GitFailure(directory, "cannot write the device's file");
        if (git_blob_lookup(&check, repo, &blobId) != 0) {
            return GitFailure(directory, "cannot read back the device's file",
                              HistoryError::Kind::Broken);
        }
        git_blob_free(check);
    }
    git_treebuilder* rawBuilder = nullptr;
    // The builder starts from the parent's tree, so the other devices' files pass into the new
    // version unchanged; for the first version the parent tree is null and the builder starts
    // empty.
    if (git_treebuilder_new(&rawBuilder, repo, parentTree.get()) != 0)
        return GitFailure(directory, "cannot write the version's files");
    const TreeBuilder builder(rawBuilder);
    git_oid treeId;
    if (git_treebuilder_insert(nullptr, builder.get(), name.c_str(), &blobId, GIT_FILEMODE_BLOB) !=
            0 ||
        git_treebuilder_write(&treeId, builder.get()) != 0) {
        return GitFailure(directory, "cannot write the version's files");
    }
    git_tree* rawTree = nullptr;
    if (git_tree_lookup(&rawTree, repo, &treeId) != 0)
        return GitFailure(directory, "cannot read the version's files");
    const Tree tree(rawTree);

    // The author: the user and host the caller names, as git would write them.
    std::string author = Clean(message.user);
    // Angle brackets would break git's "name <email>" form, so they are removed.
    std::erase_if(author, [](char c) { return c == '<' || c == '>'; });
    // A name that is empty or only spaces falls back to "tunewise".
    if (author.find_first_not_of(' ') == std::string::npos)
        author = "tunewise";
    // Spaces and angle brackets are then removed from the email: user "op" on host "bench 1" gives
    // op@bench1.
    std::string email = author + "@" + (message.host.empty() ? "localhost" : Clean(message.host));
    std::erase_if(email, [](char c) { return c == '<' || c == '>' || c == ' '; });
    git_signature* rawSignature = nullptr;
    // If libgit2 refuses the derived name or email, a fixed signature is tried before failing.
    if (git_signature_now(&rawSignature, author.c_str(), email.c_str()) != 0 &&
        git_signature_now(&rawSignature, "tunewise", "tunewise@localhost") != 0) {
        return GitFailure(directory, "cannot sign the version");
    }
    const Signature signature(rawSignature);

    const std::string text_message = message.Text();
    const git_commit* parents[1] = {parent.get()};
    git_oid commitId;
    // The commit moves refs/heads/main in the same call; a first version has no parent, any later
    // one has the tip as its one parent.
    if (git_commit_create(&commitId, repo, kBranch, signature.get(), signature.get(), "UTF-8",
                          text_message.c_str(), tree.get(), parent ? 1 : 0, parents) != 0) {
        return GitFailure(directory, "cannot commit the version");
    }
#ifndef _WIN32
    // git writes the branch's file for everyone to read; the history is its owner's alone.
    ::chmod((directory / kBranch).c_str(), 0600);
#endif
    // Read back to report the stored id, time and message.
    auto commit = LookupCommit(repo, commitId, directory);
    if (!commit)
        return commit.Error();
    return HistoryRecorded{VersionOf(commit->get(), mac)};
}

// mac limits the list to one device. A limit of 0 means no limit; otherwise the walk stops once
// limit versions are kept.
HistoryResult<std::vector<HistoryVersion>> HistoryStore::Log(std::optional<Mac> mac,
                                                             std::size_t limit) {
    return Walk(state_->directory, [&](HistoryVersion version, auto& versions) {
        if (!mac || version.mac == *mac)
            versions.push_back(std::move(version));
        return limit == 0 || versions.size() < limit;
    });
}

// One version per device, the first met in the newest-first walk, which is that device's latest.
HistoryResult<std::vector<HistoryVersion>> HistoryStore::Devices() {
    std::set<Mac> seen;
    return Walk(state_->directory, [&](HistoryVersion version, auto& versions) {
        if (seen.insert(version.mac).second)
            versions.push_back(std::move(version));
        return true;
    });
}

HistoryResult<HistoryVersion> HistoryStore::Resolve(std::string_view revision) {
    const fs::path& directory = state_->directory;
    // An empty revision passes this test but is refused by the length check below.
    const bool hex = std::all_of(revision.begin(), revision.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
    // From 4 hex digits up to the full id, in either case.
    if (!hex || revision.size() < 4 || revision.size() > GIT_OID_HEXSZ) {
        return HistoryError{HistoryError::Kind::NotFound,
                            "\"" + Clean(revision) +
                                "\" is not a version: a version is named by its id or the first "
                                "4 or more hex digits of it"};
    }
    auto repository = OpenRepository(directory);
    if (!repository)
        return repository.Error();
    git_oid id;
    if (git_oid_fromstrn(&id, revision.data(), revision.size()) != 0)
        return HistoryError{HistoryError::Kind::NotFound,
                            "\"" + std::string(revision) + "\" is not a version"};
    git_commit* raw = nullptr;
    // The length is passed so that only the given digits are matched.
    const int result = git_commit_lookup_prefix(&raw, repository->get(), &id, revision.size());
    if (result == GIT_EAMBIGUOUS) {
        return HistoryError{HistoryError::Kind::Ambiguous,
                            "\"" + std::string(revision) +
                                "\" names more than one version: give more of its digits"};
    }
    if (result != 0) {
        return HistoryError{HistoryError::Kind::NotFound,
                            "no version \"" + std::string(revision) + "\" in the history"};
    }
    const Commit commit(raw);
    auto devices = ChangedDevices(repository->get(), commit.get(), directory);
    if (!devices)
        return devices.Error();
    if (devices->empty()) {
        return HistoryError{HistoryError::Kind::NotFound,
                            "\"" + std::string(revision) + "\" changed no device's configuration"};
    }
    // A commit that changed several devices resolves to the first one in its tree's order.
    return VersionOf(commit.get(), devices->front());
}

HistoryResult<HistoryLoaded> HistoryStore::Load(const HistoryVersion& version) {
    const fs::path& directory = state_->directory;
    auto repository = OpenRepository(directory);
    if (!repository)
        return repository.Error();
    git_oid id;
    // Unlike Resolve, only a full id is taken here.
    if (version.id.size() != GIT_OID_HEXSZ || git_oid_fromstr(&id, version.id.c_str()) != 0)
        return HistoryError{HistoryError::Kind::NotFound,
                            "\"" + Clean(version.id) + "\" is not a version id"};
    git_commit* rawCommit = nullptr;
    if (git_commit_lookup(&rawCommit, repository->get(), &id) != 0)
        return HistoryError{HistoryError::Kind::NotFound,
                            "no version " + version.id + " in the history"};
    const Commit commit(rawCommit);
    auto tree = TreeOf(commit.get(), directory);
    if (!tree)
        return tree.Error();
    const std::string name = DeviceFileName(version.mac);
    const git_tree_entry* entry = git_tree_entry_byname(tree->get(), name.c_str());
    if (!entry) {
        return HistoryError{
            HistoryError::Kind::NotFound,
            "version " + version.id + " holds no configuration of " + MacText(version.mac)};
    }
    git_blob* rawBlob = nullptr;
    if (git_blob_lookup(&rawBlob, repository->get(), git_tree_entry_id(entry)) != 0) {
        return GitFailure(directory, "cannot read " + name + " of version " + version.id,
                          HistoryError::Kind::Broken);
    }
    const Blob blob(rawBlob);
    std::string text(static_cast<const char*>(git_blob_rawcontent(rawBlob)),
                     static_cast<std::size_t>(git_blob_rawsize(rawBlob)));
    DeviceFileRead read = ReadDeviceFile(text);
    if (!read.content) {
        return Failure(HistoryError::Kind::Broken, directory,
                       name + " of version " + version.id + ": " + read.error.Text());
    }
    // The MAC inside the file must match the one its name stands for.
    if (read.content->mac != version.mac) {
        return Failure(HistoryError::Kind::Broken, directory,
                       name + " of version " + version.id + " names another device (" +
                           MacText(read.content->mac) + ")");
    }
    HistoryVersion loaded = version;
    // Resolve supplies the stored time and message when it ties the id to the same device;
    // otherwise the caller's version is kept as given.
    auto full = Resolve(version.id);
    if (full && full->mac == version.mac)
        loaded = *full;
    return HistoryLoaded{std::move(loaded), std::move(*read.content), std::move(text)};
}

}  // namespace tunewise
