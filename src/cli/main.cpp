// morvik-cli: headless use of the Morvik core for scripts, batch jobs and checks.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli_prompts.h"
#include "cut_command.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "drawing_json.h"
#include "files/drawing_files.h"
#include "files/drawing_import.h"
#include "files/file_result.h"
#include "interrupt.h"
#include "model/left_out_objects.h"
#include "model/load_control.h"
#include "output/print_queue_port.h"
#include "platform/memory_returning_sorter.h"
#include "platform/system_queues.h"
#include "prefs/ini_profile.h"
#include "prefs/preferences.h"
#include "prefs/profile_paths.h"
#include "prefs/replacement_file.h"
#include "render_svg.h"
#include "sort/sort_driver.h"
#include "sort/sort_mode.h"

namespace {

// Exit codes shared by every subcommand.
constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;
constexpr int kExitLoad = 3;
constexpr int kExitOutput = 4;

constexpr const char* kSubcommands[] = {"info",  "dump",    "queues", "render",
                                        "order", "convert", "cut"};

void LoadFailed(const std::string& path, std::string_view message) {
  std::cerr << "Cannot load \"" << path << "\": " << message << "\n";
}

// Writing onto the input would lose the drawing (or the commands) the output is made from.
// Compares the files themselves (device and inode), so a link or another spelling of the
// path is caught too. False after the message went to stderr.
bool OutputIsNotInput(const char* command, const std::string& input, const std::string& output) {
  std::error_code ec;
  if (!std::filesystem::equivalent(input, output, ec) || ec) return true;
  std::cerr << command << ": the output \"" << output << "\" is the input file \"" << input
            << "\"; nothing was written\n";
  return false;
}

// Loads a drawing by its extension (DXF, SVG, PLT or CUT, any case); prints the operator's
// message and returns false when that fails. `settings` is set for CUT files, which carry
// their settings and cutting order.
bool OpenDrawing(const std::string& path, morvik::LayerList& layers, morvik::CutObjectList& objects,
                 std::optional<morvik::DocumentSettings>& settings, morvik::ImportNotes& notes) {
  morvik::cli::InterruptPump pump;
  morvik::NullProgress progress;
  morvik::LoadControl control(progress, &pump);
  const morvik::cli::InterruptedTask interrupted(control);
  morvik::DocumentSettings read;
  const morvik::DrawingLoad load =
      morvik::LoadDrawing(path, layers, objects, read, control, &notes);
  if (load.kind == morvik::DrawingKind::Unsupported) {
    LoadFailed(path, morvik::kUnsupportedFormatMessage);
    return false;
  }
  if (load.result != morvik::FileResult::Ok) {
    LoadFailed(path, morvik::FileResultMessage(load.result));
    return false;
  }
  if (load.kind == morvik::DrawingKind::Cut) settings = std::move(read);
  return true;
}

// What an SVG or HPGL import left out, after the summary of `info`.
void ImportNotesSummary(const morvik::ImportNotes& notes) {
  for (const std::string& line : morvik::ImportNoteLines(notes)) std::cout << line << "\n";
}

// The sort options of `order` and `convert`; unset ones keep the document's values.
struct SortOptions {
  std::string mode;
  std::optional<int> spacing, chain, priority, step, optimiseSeconds;
  std::string method;
  bool optimise = false;
  bool Any() const {
    return !mode.empty() || spacing || chain || priority || step || !method.empty() || optimise ||
           optimiseSeconds;
  }
};

void AddSortOptions(CLI::App* command, SortOptions& options) {
  command->add_option("--mode", options.mode, "sort mode")
      ->check(CLI::IsMember(
          std::vector<std::string>(morvik::kSortModeWords.begin(), morvik::kSortModeWords.end())));
  // The record stores each value in one byte.
  command->add_option("--spacing", options.spacing, "joining distance, tenths of a mm")
      ->check(CLI::Range(0, 255));
  command->add_option("--chain", options.chain, "chain line distance, mm")
      ->check(CLI::Range(0, 255));
  command->add_option("--priority", options.priority, "0 feed direction .. 100 distance")
      ->check(CLI::Range(0, 100));
  command->add_option("--step", options.step, "plotter step code: 0.1, 0.05, 0.025, 0.01 mm")
      ->check(CLI::Range(0, 3));
  command->add_option("--method", options.method, "conditions by layer or colour")
      ->check(CLI::IsMember({"layer", "color"}));
  command->add_flag("--optimise", options.optimise,
                    "shorten the blade-up travel of the ranked order by a local search");
  command->add_option("--optimise-seconds", options.optimiseSeconds,
                      "time limit of that search, seconds")
      ->check(CLI::Range(morvik::kTravelSecondsMinimum, morvik::kTravelSecondsMaximum));
}

// The sort options over the settings a document has.
void ApplySortOptions(const SortOptions& options, morvik::DocumentSettings& settings) {
  morvik::SortSettings& sort = settings.sortSettings;
  if (!options.mode.empty()) {
    // The option's check let only the mode words through.
    sort.sortMode = morvik::ParseSortMode(options.mode).value_or(morvik::kSortModeNone);
  }
  if (options.spacing) sort.spacing = *options.spacing;
  if (options.chain) sort.chainLine = *options.chain;
  if (options.priority) sort.groupPriority = *options.priority;
  if (options.optimise) sort.optimiseTravel = 1;
  if (options.optimiseSeconds) sort.travelSeconds = *options.optimiseSeconds;
  if (!options.method.empty()) {
    settings.cutSpecification.cutMethod =
        options.method == "layer" ? morvik::kCutMethodLayer : morvik::kCutMethodColor;
  }
}

// Opens the drawing in a document with the options applied: an imported drawing is sorted
// once, with them, as it opens; a CUT file keeps its saved order unless an option asks for
// another sort. False after the reason went to stderr.
bool OpenDocument(const std::string& path, const SortOptions& options,
                  morvik::Preferences& preferences,
                  std::unique_ptr<morvik::DrawingDocument>& document,
                  morvik::cli::CliPrompts& prompts, morvik::NullProgress& progress,
                  morvik::cli::InterruptPump& pump,
                  std::unique_ptr<morvik::DocumentSorter>& sorter,
                  morvik::cli::InterruptedTask& interrupted) {
  if (options.step) preferences.stepSize = *options.step;
  // The sort pumps, so that a signal can stop it (the command line's pump only does that).
  sorter = std::make_unique<morvik::MemoryReturningSorter>(
      std::make_unique<morvik::DriverDocumentSorter>(
          [&preferences] { return preferences.StepMicrometres(); }, [] { return true; }));
  document =
      std::make_unique<morvik::DrawingDocument>(preferences, prompts, progress, *sorter, &pump);
  interrupted.Watch(document->Control());
  if (options.Any()) {
    document->SetImportSettings(
        [options](morvik::DocumentSettings& settings) { ApplySortOptions(options, settings); });
  }
  prompts.loading = path;
  const bool opened = document->Open(path);
  prompts.loading.clear();
  if (!opened) return false;
  if (options.Any() && document->FromCutFile() != 0) {
    morvik::DocumentSettings settings = document->Settings();
    ApplySortOptions(options, settings);
    document->SetSortSettings(settings.sortSettings);
    document->SetCutSpecification(settings.cutSpecification);
    document->Sort(true);
  }
  return true;
}

// Objects the sort left out of the cutting order are not cut: a script is told on stderr.
void WarnLeftOut(const morvik::DrawingDocument& document) {
  const std::string message = morvik::LeftOutMessage(document.LeftOut());
  if (!message.empty()) std::cerr << "warning: " << message << "\n";
}

// The cutting order as compact JSON, written as it goes: as a tree, a million items would
// take about as much memory as the drawing they order.
void WriteOrderJson(std::ostream& out, const morvik::CutOrder& order) {
  std::string text = "{\"groups\":[";
  const auto number = [&text](std::int32_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
  };
  const auto flag = [&text, &number](const char* key, std::int32_t value) {
    text += key;
    number(value);
  };
  for (std::size_t g = 0; g < order.groups.size(); ++g) {
    if (g > 0) text += ',';
    text += '[';
    const std::vector<morvik::CutItem>& items = order.groups[g].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) text += ',';
      flag("{\"objectIndex\":", items[i].objectIndex);
      flag(",\"reversed\":", items[i].reversed);
      flag(",\"joined\":", items[i].joined);
      flag(",\"divided\":", items[i].divided);
      text += '}';
    }
    text += ']';
    if (text.size() >= 1 << 16) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      text.clear();
    }
  }
  text += "]}\n";
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Draws a command file's blade path into an SVG file; `step` is the plotter step code the
// commands were written with (it sets the picture's size in mm).
int RenderCommands(const std::string& commandFile, const std::string& svgFile, int step) {
  if (!OutputIsNotInput("render", commandFile, svgFile)) return kExitUsage;
  std::string commands;
  std::string error;
  if (!morvik::cli::ReadCommandFile(commandFile, commands, error)) {
    std::cerr << error << "\n";
    return kExitLoad;
  }
  morvik::Preferences preferences;
  preferences.stepSize = step;
  morvik::cli::RenderOptions renderOptions;
  renderOptions.stepMicrometres = preferences.StepMicrometres();
  const morvik::cli::RenderResult result = morvik::cli::RenderSvg(commands, renderOptions);
  if (!result.error.empty()) {
    LoadFailed(commandFile, "The command text cannot be read: " + result.error);
    return kExitLoad;
  }
  if (!morvik::ReplaceFile(svgFile, result.svg, error)) {
    std::cerr << error << "\n";
    return kExitOutput;
  }
  return kExitOk;
}

// Every queue of the machine with its port and driver; "*" marks those the Output dialog
// offers. Direct port entries of the profile that were left out are reported on stderr.
int ListQueues(bool json) {
  const morvik::IniProfile profile(morvik::UserProfilePath());
  std::vector<std::string> problems;
  const auto port = morvik::MakeSystemQueuePort(profile, &problems);
  for (const std::string& problem : problems) std::cerr << "warning: " << problem << "\n";
  nlohmann::json list = nlohmann::json::array();
  const std::vector<std::string> names = port->ListQueues();
  if (const std::string problem = port->ListProblem(); !problem.empty()) {
    std::cerr << "warning: " << problem << "\n";
  }
  for (const std::string& name : names) {
    const morvik::QueueInfo info =
        port->Information(name).value_or(morvik::QueueInfo{name, "", ""});
    const bool plotter = morvik::IsPlotterDriver(info.driver);
    if (json) {
      list.push_back({{"name", info.name},
                      {"port", info.port},
                      {"driver", info.driver},
                      {"plotter", plotter}});
    } else {
      std::cout << (plotter ? "* " : "  ") << info.name << "\t" << info.port << "\t" << info.driver
                << "\n";
    }
  }
  if (json) std::cout << list.dump(2) << "\n";
  return kExitOk;
}

// What CLI11 reports as a missing subcommand when the first word was not one (a typo, an
// option before any subcommand): names the word instead.
std::optional<std::string> NotUnderstood(const CLI::ParseError& e, int argc, char** argv) {
  if (dynamic_cast<const CLI::RequiredError*>(&e) == nullptr || argc < 2) return std::nullopt;
  const std::string first = argv[1];
  if (first.rfind('-', 0) == 0) return "Unknown option \"" + first + "\"";
  std::string known;
  for (const char* name : kSubcommands) {
    if (first == name) return std::nullopt;
    known += std::string(known.empty() ? "" : ", ") + name;
  }
  return "Unknown subcommand \"" + first + "\"; the subcommands are " + known;
}

}  // namespace

int Run(int argc, char** argv) {
  CLI::App app{"Morvik: cutting plotter drawings, headless"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "morvik-cli " MORVIK_VERSION);

  std::string file;
  auto* info = app.add_subcommand("info", "Load result, layers, object counts, extents, limits");
  info->add_option("FILE", file, "DXF, SVG, PLT or CUT drawing")->required();
  auto* dump = app.add_subcommand("dump", "Every field of the loaded drawing as JSON");
  dump->add_option("FILE", file, "DXF, SVG, PLT or CUT drawing")->required();
  bool queuesJson = false;
  auto* queues = app.add_subcommand(
      "queues", "Every print queue with port and driver; * marks the plotter queues");
  queues->add_flag("--json", queuesJson, "name, port, driver and plotter of each queue as JSON");

  std::string svgOut;
  auto* render = app.add_subcommand("render", "Draw the blade path of a command file as SVG");
  render->add_option("CMDFILE", file, "plotter command file")->required();
  render->add_option("-o", svgOut, "SVG file to write")->required();
  int renderStep = 0;
  render
      ->add_option("--step", renderStep,
                   "plotter step code the commands were written with: 0.1, 0.05, 0.025, 0.01 mm")
      ->check(CLI::Range(0, 3));

  SortOptions sortOptions;
  auto* order = app.add_subcommand("order", "The cutting order as JSON");
  order->add_option("FILE", file, "DXF, SVG, PLT or CUT drawing")->required();
  AddSortOptions(order, sortOptions);
  std::string cutOut;
  auto* convert =
      app.add_subcommand("convert", "Open a drawing (a DXF is sorted) and save it as CUT");
  convert->add_option("IN", file, "DXF, SVG, PLT or CUT drawing")->required();
  convert->add_option("OUT", cutOut, "CUT file to write")->required();
  AddSortOptions(convert, sortOptions);
  morvik::cli::CutOptions cutOptions;
  auto* cut =
      app.add_subcommand("cut", "The output job: every page and copy to a queue or one file");
  cut->add_option("FILE", file, "DXF, SVG, PLT or CUT drawing")->required();
  auto* cutFile =
      cut->add_option("-o", cutOptions.outputFile, "write every spooled document to this file");
  auto* cutQueue = cut->add_option("--queue", cutOptions.queue, "print queue to run the job on");
  cutFile->excludes(cutQueue);
  cut->add_flag("--pause", cutOptions.pause,
                "ask on the terminal between pages (and for Print to File names)");
  cut->add_flag("--estimate", cutOptions.estimate,
                "print the cut and travel lengths and the estimated time; send nothing")
      ->excludes(cutFile)
      ->excludes(cutQueue);
  AddSortOptions(cut, sortOptions);
  morvik::cli::AddLayoutOptions(cut, cutOptions.layout);
  morvik::cli::AddResumeOptions(cut, cutOptions);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (const std::optional<std::string> unknown = NotUnderstood(e, argc, argv)) {
      std::cerr << *unknown << "\nRun with --help for more information.\n";
      return kExitUsage;
    }
    const int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }
  if (queues->parsed()) return ListQueues(queuesJson);
  if (render->parsed()) return RenderCommands(file, svgOut, renderStep);
  if (cut->parsed() && cutOptions.outputFile.empty() && cutOptions.queue.empty() &&
      !cutOptions.estimate) {
    std::cerr << "cut: give -o OUTFILE, --queue NAME or --estimate\n";
    return kExitUsage;
  }
  if (convert->parsed() && !OutputIsNotInput("convert", file, cutOut)) return kExitUsage;
  if (cut->parsed() && !cutOptions.outputFile.empty() &&
      !OutputIsNotInput("cut", file, cutOptions.outputFile)) {
    return kExitUsage;
  }
  if (info->parsed() || order->parsed() || convert->parsed() || cut->parsed()) {
    morvik::Preferences preferences;
    morvik::cli::CliPrompts prompts;
    morvik::NullProgress progress;
    morvik::cli::InterruptPump pump;
    std::unique_ptr<morvik::DocumentSorter> sorter;
    std::unique_ptr<morvik::DrawingDocument> document;
    morvik::cli::InterruptedTask interrupted;  // goes before the document
    if (!OpenDocument(file, sortOptions, preferences, document, prompts, progress, pump, sorter,
                      interrupted)) {
      return kExitLoad;
    }
    if (info->parsed()) {
      // Opened as the desktop opens it, so that the count of objects left out is the one
      // the operator would meet.
      std::cout << morvik::cli::DrawingSummary(file, document->Layers(), document->Objects(),
                                               document->Settings().cutOrder, document->LeftOut());
      ImportNotesSummary(document->LastImportNotes());
      return kExitOk;
    }
    WarnLeftOut(*document);
    if (order->parsed()) {
      WriteOrderJson(std::cout, document->Settings().cutOrder);
      return kExitOk;
    }
    if (cut->parsed()) return morvik::cli::RunCut(*document, preferences, prompts, cutOptions);
    if (document->Save(cutOut)) return kExitOk;
    std::cerr << document->LastSaveError() << "\n";
    return kExitOutput;
  }

  morvik::LayerList layers;
  morvik::CutObjectList objects;
  std::optional<morvik::DocumentSettings> settings;
  morvik::ImportNotes notes;
  if (!OpenDrawing(file, layers, objects, settings, notes)) return kExitLoad;
  if (dump->parsed()) {
    std::cout << morvik::cli::DrawingJson(layers, objects, settings ? &*settings : nullptr);
  }
  return kExitOk;
}

int main(int argc, char** argv) {
  morvik::cli::CatchInterrupts();
  int code = kExitLoad;
  try {
    code = Run(argc, argv);
  } catch (const morvik::cli::Interrupted&) {
    // unwound: what was written is discarded on the way
  }
  if (const int signal = morvik::cli::InterruptSignal(); signal != 0) {
    std::cerr << "Stopped by " << (signal == SIGINT ? "SIGINT (Ctrl-C)" : "SIGTERM") << ".\n";
    return morvik::cli::InterruptExitCode();
  }
  return code;
}
