/*
 * Starts a program with posix_spawn, its output redirected to two files in a temporary folder, and
 * polls until it ends or its time is up. The files are read only after the child has been reaped.
 * The folder goes when the function returns, so the result carries the text itself and not the
 * paths.
 */
#include "proces.hpp"

#include "test_spel.hpp"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sw::client::testing {

std::string leesBestand(const std::filesystem::path& bestand) {
    std::ifstream in(bestand, std::ios::binary);
    std::ostringstream tekst;
    tekst << in.rdbuf();
    return tekst.str();
}

Uitvoer voerUit(const std::filesystem::path& programma, const std::vector<std::string>& argumenten,
                const std::map<std::string, std::string>& omgeving, int grensSeconden) {
    TijdelijkeMap map;
    const std::string uit = (map.pad() / "stdout").string();
    const std::string fout = (map.pad() / "stderr").string();

    std::vector<std::string> argv{programma.string()};
    argv.insert(argv.end(), argumenten.begin(), argumenten.end());
    // These pointers reach into the strings of argv, so argv must not change from here until the
    // spawn.
    std::vector<char*> argvPtr;
    for (auto& a : argv)
        argvPtr.push_back(a.data());
    argvPtr.push_back(nullptr);

    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string regel = *e;
        const auto is = regel.find('=');
        if (is != std::string::npos) env[regel.substr(0, is)] = regel.substr(is + 1);
    }
    // The caller's values go in last and replace inherited ones of the same name; the map keeps
    // one entry per name.
    for (const auto& [naam, waarde] : omgeving)
        env[naam] = waarde;
    std::vector<std::string> envTeksten;
    for (const auto& [naam, waarde] : env)
        envTeksten.push_back(naam + "=" + waarde);
    std::vector<char*> envPtr;
    for (auto& e : envTeksten)
        envPtr.push_back(e.data());
    envPtr.push_back(nullptr);

    posix_spawn_file_actions_t acties;
    posix_spawn_file_actions_init(&acties);
    posix_spawn_file_actions_addopen(&acties, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Files do not fill up as a pipe does, so a program that prints a lot is not blocked while
    // this side only polls.
    posix_spawn_file_actions_addopen(&acties, STDOUT_FILENO, uit.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acties, STDERR_FILENO, fout.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int gestart =
        posix_spawn(&pid, argv[0].c_str(), &acties, nullptr, argvPtr.data(), envPtr.data());
    posix_spawn_file_actions_destroy(&acties);
    if (gestart != 0) throw std::runtime_error("cannot start " + argv[0]);

    Uitvoer resultaat;
    int status = 0;
    const auto grens = std::chrono::steady_clock::now() + std::chrono::seconds(grensSeconden);
    for (;;) {
        const pid_t klaar = waitpid(pid, &status, WNOHANG);
        if (klaar == pid) break;
        if (std::chrono::steady_clock::now() > grens) {
            kill(pid, SIGKILL);
            // This wait blocks until the killed child is reaped and fills in status; after death
            // by SIGKILL (9) the code below becomes 137.
            waitpid(pid, &status, 0);
            resultaat.fouten = "(killed: ran too long)\n";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    resultaat.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    resultaat.standaard = leesBestand(uit);
    // Appended, so that the note about a kill stays in front of what the program printed.
    resultaat.fouten += leesBestand(fout);
    return resultaat;
}

} // namespace sw::client::testing
