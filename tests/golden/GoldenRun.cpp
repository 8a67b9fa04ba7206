// One golden-picture test: plays a script of tests/golden/ in the game's window, then compares
// the screenshot it took with the golden picture of the same name.
//
//   curbside_golden GAME SCRIPT GOLDEN
//
// GAME is the game binary, SCRIPT the script (a copy in the build tree, so that its screenshot
// lands there), GOLDEN the committed picture; the script's `screenshot` names GOLDEN's file
// name. Exit status: 0 same picture, 1 different (or the script failed, or a picture is
// missing), 77 when this machine has no OpenGL 3.3 at all (CTest counts that as skipped). On a
// difference the actual picture stays next to the script and a difference picture is written
// beside it (NAME.diff.png); both paths are printed.

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "golden/Picture.h"
#include "golden/PictureCompare.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using curbside::golden::Picture;
using curbside::golden::PictureCompare;

constexpr int kSkipped = 77;

/// Whether a window with an OpenGL 3.3 core context opens here, as the game asks for one.
/// Empty when it does, else why not.
std::string probeGl() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("no video: ") + SDL_GetError();
    // Loaded to the end of the process, as the game keeps it: the driver's own allocations stay
    // attributable to it for the sanitizer build's leak suppressions (tests/window/lsan.supp).
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        std::string why = std::string("no OpenGL library: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return why;
    }
    std::string why;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        why = std::string("no OpenGL window: ") + SDL_GetError();
    } else {
        SDL_GLContext ctx = SDL_GL_CreateContext(w);
        if (!ctx)
            why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        else
            SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(w);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return why;
}

/// Runs the game on the script in its window; the game's exit status, or -1 when it could not
/// be started or did not exit normally.
int play(const std::string& game, const std::string& script) {
    std::vector<std::string> args = {game, "--quiet-log", "--gl-debug", "--script", script};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: curbside_golden GAME SCRIPT GOLDEN\n";
        return 2;
    }
    std::string game = argv[1];
    fs::path script = argv[2], golden = argv[3];
    fs::path actualFile = script.parent_path() / golden.filename();
    fs::path diffFile = script.parent_path() / (golden.stem().string() + ".diff.png");

    if (std::string why = probeGl(); !why.empty()) {
        std::cout << "skipped: " << why << "\n";
        return kSkipped;
    }
    std::error_code ec;
    fs::remove(actualFile, ec);
    fs::remove(diffFile, ec);
    if (int status = play(game, script.string()); status != 0) {
        std::cout << script.string() << ": the script failed (exit status " << status << ")\n";
        return 1;
    }
    std::string error;
    Picture actual = Picture::load(actualFile, error);
    if (actual.rgba.empty()) {
        std::cout << script.string() << " took no screenshot " << golden.filename().string() << " ("
                  << error << ")\n";
        return 1;
    }
    Picture expected = Picture::load(golden, error);
    if (expected.rgba.empty()) {
        std::cout << "no golden picture: " << error
                  << "\nmake it with scripts/update-goldens.sh and look at it before committing\n";
        return 1;
    }
    PictureCompare::Limits limits;
    PictureCompare::Result r = PictureCompare::compare(actual, expected, limits);
    std::cout << golden.filename().string() << ": " << r.describe(limits) << "\n";
    if (!r.sameSize)
        std::cout << "actual " << actual.width << " x " << actual.height << ", golden "
                  << expected.width << " x " << expected.height << "\n";
    if (r.passes) return 0;
    if (!PictureCompare::differencePicture(actual, expected, limits).save(diffFile))
        std::cout << "cannot write " << diffFile.string() << "\n";
    std::cout << "actual picture:     " << fs::absolute(actualFile).string() << "\n"
              << "difference picture: " << fs::absolute(diffFile).string() << "\n"
              << "golden picture:     " << fs::weakly_canonical(golden).string() << "\n";
    return 1;
}
