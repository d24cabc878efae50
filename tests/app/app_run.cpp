#include "app_run.h"

#include <cstdio>
#include <sstream>
#include <string_view>

#include "bios_keyboard.h"
#include "bus.h"
#include "child.h"
#include "cp437.h"
#include "kb.h"
#include "machine.h"
#include "orrerix.h"
#include "sy_dos.h"

namespace app_test {
namespace {

std::vector<uint16_t> probes;
std::vector<std::vector<uint16_t>> shots;
std::vector<uint16_t> exit_shot;
std::function<void(uint16_t)> on_key;

std::vector<uint16_t> ReadScreen(const pc::HeadlessHost& host) {
  std::vector<uint16_t> cells;
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) cells.push_back(host.Cell(row, col));
  }
  return cells;
}

constexpr std::string_view kExitMessage = "Exiting Program.  Please Standby.";

// Takes the snapshot key out of the BIOS buffer as soon as it is delivered, before the
// program can see it: the screen is copied at the moment the program polls or waits for a
// key, whichever way it reads (KbGetKey, KbHit, the clock's Esc test).
class SnapshotHost : public pc::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  // The machine whose keyboard buffer holds the snapshot keys: more than a host is given.
  void Watch(pc::Machine& machine) { machine_ = &machine; }
  void PollInput(pc::MachinePort& machine) override {
    HeadlessHost::PollInput(machine);
    TakeSnapshots();
  }
  bool WaitInput(pc::MachinePort& machine, uint64_t deadline_ns) override {
    const bool more = HeadlessHost::WaitInput(machine, deadline_ns);
    TakeSnapshots();
    return more;
  }
  // The machine reports every BIOS call it has run; with output through the BIOS that
  // includes the moment the exit's message stands on the screen, before the clear.
  void ScreenUpdate(pc::MachinePort& machine, bool now) override {
    HeadlessHost::ScreenUpdate(machine, now);
    if (exit_shot.empty() && (Cell(10, 10) & 0xFF) == 'E' &&
        Row(10).compare(10, kExitMessage.size(), kExitMessage) == 0) {
      exit_shot = ReadScreen(*this);
    }
  }

 private:
  void TakeSnapshots() {
    while (machine_->keyboard().Peek() == kSnapshot) {
      shots.push_back(ReadScreen(*this));
      machine_->keyboard().Pop();
    }
  }

  pc::Machine* machine_ = nullptr;
};

KeyCode ProbeFilter(KeyCode key) {
  on_key(key);
  return key;
}

void PrintList(const std::vector<uint16_t>& values) {
  std::printf("%zu", values.size());
  for (const uint16_t v : values) std::printf(" %u", v);
  std::printf("\n");
}

std::vector<uint16_t> ReadList(std::istream& in) {
  size_t n = 0;
  in >> n;
  std::vector<uint16_t> values(n);
  for (uint16_t& v : values) in >> v;
  return values;
}

}  // namespace

void Probe(uint16_t value) { probes.push_back(value); }

std::string Screen::Text(int row, int col, int count) const {
  std::string text;
  for (int c = col; c < col + count && c < 80; ++c) text += static_cast<char>(Cell(row, c) & 0xFF);
  return text;
}

std::string Screen::All() const {
  std::string text;
  for (int row = 0; row < 25; ++row) {
    std::string line = Row(row);
    line.erase(line.find_last_not_of(std::string(" \0", 2)) + 1);
    if (row > 0) text += '\n';
    text += line;
  }
  return text;
}

std::string Screen::Utf8() const {
  std::string text;
  for (const char c : All()) {
    text += c == '\n' ? std::string_view("\n") : pc::cp437::kUtf8[static_cast<uint8_t>(c)].view();
  }
  return text;
}

int Screen::Find(const std::string& text) const {
  for (int row = 0; row < 25; ++row) {
    if (Row(row).find(text) != std::string::npos) return row;
  }
  return -1;
}

int AppRun::TonesOf(double frequency_hz) const {
  int n = 0;
  for (const double f : tones) n += f > frequency_hz * 0.98 && f < frequency_hz * 1.02 ? 1 : 0;
  return n;
}

void Snapshot(pc::HeadlessHost& host, int64_t delay_us) { host.Key(kSnapshot, delay_us); }

void Exit(pc::HeadlessHost& host) {
  host.Key(kF10, kGap);
  host.Type("y", kGap);
}

// The child reports on standard output: the fault on the first line, then the final screen,
// the exit's screen, the snapshots, the tones and the probes, each a count and its values.
AppRun RunApp(const AppScript& run) {
  const pc::ChildResult child = pc::RunInChild([&] {
    SnapshotHost host(run.colour);
    if (run.script) run.script(host);
    pc::Machine machine(host);
    host.Watch(machine);
    machine.SetCommandLine(run.words);
    on_key = run.on_key;
    if (on_key) KbSetFilter(ProbeFilter);
    const pc::RunResult result = machine.Run([] { SyStart(OrrerixMain); });
    std::string fault = result.fault;
    for (char& c : fault) c = c == '\n' ? ' ' : c;
    std::printf("%s\n", fault.c_str());
    PrintList(ReadScreen(host));
    PrintList(exit_shot);
    std::printf("%zu\n", shots.size());
    for (const auto& shot : shots) PrintList(shot);
    std::printf("%zu", host.tones().size());
    for (const auto& tone : host.tones()) std::printf(" %.3f", tone.frequency_hz);
    std::printf("\n");
    PrintList(probes);
    std::printf("%u %u\n", bus::Peek16(0x40, 0x60), bus::Peek16(0x40, 0x50));
    return result.status;
  });
  AppRun out;
  out.status = child.status;
  out.err = child.err;
  std::istringstream in(child.out);
  std::getline(in, out.fault);
  out.final_screen.cells = ReadList(in);
  out.exit_screen.cells = ReadList(in);
  size_t n = 0;
  in >> n;
  for (size_t i = 0; i < n; ++i) out.shots.push_back({ReadList(in)});
  in >> n;
  out.tones.resize(n);
  for (double& f : out.tones) in >> f;
  out.probes = ReadList(in);
  in >> out.cursor_type >> out.cursor_pos;
  if (out.final_screen.cells.size() != 25 * 80) out.final_screen.cells.assign(25 * 80, 0);
  return out;
}

}  // namespace app_test
