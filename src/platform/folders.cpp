// Where the game's files are looked for and kept: the folders set, the
// user's XDG folders, the program's own.
#include "platform/folders.h"
#include <pwd.h>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

// Turns a bare file name into a path to read or write, using folder settings held in file-level
// variables. A path set for one name wins for both reading and writing. Otherwise reading tries
// the user's folder and then the data folders in order, while writing uses the user's folder
// alone. Setting the folders drops the paths set for single names, so those must be set
// afterwards.
static std::string userFolder;
static std::map<std::string, std::string> placed;
// Kept apart from an empty userFolder, which means names are taken from the current folder.
static bool userNowhere = false;
static std::vector<std::string> dataFolders;

void filesUseFolders(const std::string& user, const std::vector<std::string>& data)
{
    userFolder = user;
    userNowhere = false;
    dataFolders = data;
    placed.clear();
}

void filesPlace(const char* name, const std::string& path)
{
    placed[name] = path;
}

void filesUseNoUserFolder(const std::vector<std::string>& data)
{
    filesUseFolders("", data);
    // Must follow the call above, which resets the flag to false.
    userNowhere = true;
}

// The home folder: HOME, else the password database's, else "".
static std::string homeFolder()
{
    const char* home = getenv("HOME");
    if (home && home[0] == '/')
        return home;
    if (home && home[0])
        return "";  // a home that is no absolute path is no home
    struct passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return "";
}

// Only meaningful once homeFolder has returned "": it reads HOME again and tells the same cases
// apart.
std::string whyNoHome()
{
    const char* home = getenv("HOME");
    if (!home)
        return "HOME is unset and the user has none";
    if (!home[0])
        return "HOME is empty and the user has none";
    return std::string("HOME is '") + home + "', not a path from the root";
}

// $VARIABLE/quenzar, else ~/FALLBACK/quenzar, as the XDG base directories say.
static std::string xdgFolder(const char* variable, const char* fallback)
{
    const char* base = getenv(variable);
    // A relative value is passed over as if unset.
    if (base && base[0] == '/')
        return std::string(base) + "/quenzar";
    std::string home = homeFolder();
    if (home.empty())
        return "";
    // A home of "/" gives "/.config/quenzar", with no doubled slash.
    if (home.back() != '/')
        home += '/';
    return home + fallback + "/quenzar";
}

std::string userDataFolder()
{
    return xdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string userConfigFolder()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

static std::string inFolder(const std::string& folder, const char* name)
{
    // Joining with a slash here would turn the name into a path from the root.
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

static bool isFile(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts; a folder of that name does
    // not.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string fileToRead(const char* name)
{
    auto at = placed.find(name);
    if (at != placed.end())
        return at->second;
    std::string mine = inFolder(userFolder, name);
    // Without the flag, the empty userFolder would let a file in the current folder match.
    if (!userNowhere && isFile(mine))
        return mine;
    for (const std::string& folder : dataFolders) {
        std::string path = inFolder(folder, name);
        if (isFile(path))
            return path;
    }
    return userNowhere ? "" : mine;
}

// Makes the folder and the ones above it, as `mkdir -p` does; "" when it
// is there, else why it is not.
static std::string makeFolders(const std::string& folder)
{
    // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b" when no slash is left
    // and substr takes the whole string.
    for (size_t slash = folder.find('/', 1); ; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return "cannot make the folder " + part + ": " + strerror(errno);
        if (slash == std::string::npos)
            return "";
    }
}

std::string fileToWrite(const char* name, std::string* why)
{
    auto at = placed.find(name);
    if (at != placed.end()) {
        size_t slash = at->second.rfind('/');
        // With no slash, or only the leading one, the parent is the current folder or the root, so
        // there is nothing to make.
        std::string trouble = slash == std::string::npos || slash == 0 ? "" : makeFolders(at->second.substr(0, slash));
        if (why)
            *why = trouble;
        // Returned even when the folder could not be made; only *why tells the caller.
        return at->second;
    }
    if (userNowhere) {
        if (why)
            *why = "there is no home folder to keep it in";
        return "";
    }
    if (!userFolder.empty()) {
        std::string trouble = makeFolders(userFolder);
        if (why)
            *why = trouble;
    }
    return inFolder(userFolder, name);
}

std::string programFolder()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "";
    // readlink writes no terminating zero, so the length has to come from n.
    std::string exe(path, (size_t)n);
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "" : exe.substr(0, slash + 1);
}
