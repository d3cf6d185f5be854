// What the code database costs a line: reservations per second from 8 stations at once, and the time one chip's
// code adds (reserve, then passed: two short transactions on the server), as median and 99th percentile, next to
// the 7.3 s of a 16 KiB automatic sequence (bench_auto).
//
//   bench_codedb [CHIPS_PER_CLIENT]      (default 500)
//
// The server is the one QUILLON_DB names (its password from the URL, QUILLON_DB_PASSWORD_FILE or PGPASSWORD), in a
// fresh database "quillon_bench" created there and dropped at the end; without QUILLON_DB a throwaway cluster on a
// Unix socket is started with scripts/pg-throwaway.sh (fsync on, like a real server) and removed afterwards.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "codedb/code_store.h"
#include "codedb/pg_session.h"

namespace {

using namespace quillon;
using Steady = std::chrono::steady_clock;

double Ms(Steady::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[index];
}

std::string Script(const std::string& action, const std::string& state) {
  return std::string("bash '") + QUILLON_SOURCE_DIR + "/scripts/pg-throwaway.sh' " + action + " '" + state + "'";
}

// The server's URL of database `name`: QUILLON_DB's with the database replaced, or the throwaway cluster's.
struct Server {
  std::string state;  // the throwaway cluster's state file; empty for QUILLON_DB
  std::string base;   // URL up to the database name
  std::string query;  // "?..." after it
  std::string Url(const std::string& database) const { return base + database + query; }
};

bool StartServer(Server& server) {
  if (const char* url = std::getenv(kDbUrlVariable); url != nullptr && *url != '\0') {
    const std::string text(url);
    const std::size_t query = text.find('?');
    const std::size_t slash = text.find('/', text.find("://") + 3);
    if (slash == std::string::npos || slash > query) {
      std::fprintf(stderr, "bench_codedb: QUILLON_DB needs the form postgresql://user@host/database\n");
      return false;
    }
    server.base = text.substr(0, slash + 1);
    server.query = query == std::string::npos ? "" : text.substr(query);
    return true;
  }
  server.state = (std::filesystem::temp_directory_path() / ("quillon-bench-pg-" + std::to_string(getpid()))).string();
  if (std::system((Script("start", server.state) + " >/dev/null").c_str()) != 0) return false;
  std::ifstream file(server.state);
  std::string folder;
  std::getline(file, folder);
  std::ifstream passwordFile(folder + "/password");
  std::string password;
  std::getline(passwordFile, password);
  server.base = "postgresql://quillon:" + password + "@/";
  server.query = "?host=" + folder;
  return true;
}

bool Admin(const Server& server, const std::string& sql) {
  PgSession session{DbConnection(server.Url("postgres"))};
  std::string reason;
  if (session.Exec(sql, {}, reason)) return true;
  std::fprintf(stderr, "bench_codedb: %s: %s\n", sql.c_str(), reason.c_str());
  return false;
}

// One chip's code: reserve, then passed. The time of each, in milliseconds.
struct ChipTimes {
  double reserve = 0;
  double chip = 0;
};

bool OneChip(PgCodeStore& store, const std::string& station, ChipTimes& times) {
  const auto start = Steady::now();
  const auto reserved = store.Reserve(CodeHolder{station, "box-1", "", "auto", "", ""});
  const auto afterReserve = Steady::now();
  if (!reserved.Ok() || !store.MarkPassed(reserved.value->id, ChipResult{}).Ok()) {
    std::fprintf(stderr, "bench_codedb: %s\n", reserved.Ok() ? "passed refused" : reserved.reason.c_str());
    return false;
  }
  times = {Ms(afterReserve - start), Ms(Steady::now() - start)};
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int chipsPerClient = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  constexpr int kClients = 8;
  Server server;
  if (!StartServer(server)) return 1;
  const std::string url = server.Url("quillon_bench");
  int status = 1;
  if (Admin(server, "DROP DATABASE IF EXISTS quillon_bench") && Admin(server, "CREATE DATABASE quillon_bench") &&
      PgCodeStore(DbConnection(url)).Initialise(CodeRange{0, 0xFFFFFFFF, 0, 0x1FF0}).Ok()) {
    // One station alone: the time a chip waits for its code.
    std::vector<double> reserve;
    std::vector<double> chip;
    PgCodeStore alone{DbConnection(url)};
    bool ok = true;
    for (int i = 0; i < chipsPerClient && ok; ++i) {
      ChipTimes times;
      ok = OneChip(alone, "alone", times);
      reserve.push_back(times.reserve);
      chip.push_back(times.chip);
    }
    // Eight stations at once, each on its own connection.
    std::vector<std::vector<double>> perClient(kClients);
    std::vector<int> failures(kClients, 0);
    const auto start = Steady::now();
    std::vector<std::thread> clients;
    for (int client = 0; client < kClients; ++client) {
      clients.emplace_back([&, client] {
        PgCodeStore store{DbConnection(url)};
        const std::string station = "station-" + std::to_string(client);
        for (int i = 0; i < chipsPerClient; ++i) {
          ChipTimes times;
          if (!OneChip(store, station, times)) ++failures[static_cast<std::size_t>(client)];
          perClient[static_cast<std::size_t>(client)].push_back(times.chip);
        }
      });
    }
    for (std::thread& client : clients) client.join();
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    std::vector<double> concurrent;
    for (const auto& values : perClient) concurrent.insert(concurrent.end(), values.begin(), values.end());
    const int failed = [&] {
      int sum = 0;
      for (int f : failures) sum += f;
      return sum;
    }();
    if (ok && failed == 0) {
      std::printf(
          "one station, %d chips: reserve median %.2f ms, p99 %.2f ms; reserve + passed median %.2f ms, "
          "p99 %.2f ms (%.4f %% of a 7.3 s automatic sequence)\n",
          chipsPerClient, Percentile(reserve, 0.5), Percentile(reserve, 0.99), Percentile(chip, 0.5),
          Percentile(chip, 0.99), Percentile(chip, 0.5) / 7300.0 * 100.0);
      std::printf(
          "%d stations at once, %d chips each: %.0f chips/s (each a reservation and its passed), "
          "reserve + passed median %.2f ms, p99 %.2f ms\n",
          kClients, chipsPerClient, kClients * chipsPerClient / seconds, Percentile(concurrent, 0.5),
          Percentile(concurrent, 0.99));
      status = 0;
    }
  }
  Admin(server, "DROP DATABASE IF EXISTS quillon_bench WITH (FORCE)");
  if (!server.state.empty()) std::system((Script("stop", server.state) + " >/dev/null").c_str());
  return status;
}
