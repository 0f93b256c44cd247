// Speed of the folder tree over one folder of many subfolders: the click that
// opens it (listing and showing the children), opening it again (listed anew),
// and ticking and unticking the whole folder. Run for two sizes: the time of a
// linear step grows as the count, a quadratic one as its square. No display is
// needed: the tree is drawn on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>

#include <QApplication>
#include <QTreeWidgetItem>

#include "CFolderTreeCtrl.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder with count empty subfolders, made once per count.
class WideFolder {
public:
    explicit WideFolder(int count)
        : root(fs::temp_directory_path() /
              ("varnsight-wide-" + std::to_string(count) + "-" + std::to_string(::getpid())))
    {
        fs::create_directories(root);
        for (int i = 0; i < count; ++i)
            fs::create_directory(root / ("folder " + std::to_string(i)));
    }
    ~WideFolder()
    {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    WideFolder(const WideFolder&) = delete;
    WideFolder& operator=(const WideFolder&) = delete;

    const fs::path root;
};

const WideFolder& Folder(int count)
{
    static std::map<int, std::unique_ptr<WideFolder>> made;
    std::unique_ptr<WideFolder>& folder = made[count];
    if (!folder)
        folder = std::make_unique<WideFolder>(count);
    return *folder;
}

// A tree over the folder, shown, with the folder's item not yet listed.
std::unique_ptr<CFolderTreeCtrl> ShownTree(const WideFolder& folder)
{
    auto tree = std::make_unique<CFolderTreeCtrl>(nullptr, folder.root.string());
    tree->SetupImages();
    tree->FindOrAddItem(nullptr, folder.root.string());
    tree->resize(400, 700);
    tree->show();
    QApplication::processEvents();
    return tree;
}

void BM_OpenFolder(benchmark::State& state)
{
    const WideFolder& folder = Folder(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = ShownTree(folder);
        QTreeWidgetItem* item = tree->topLevelItem(0);
        state.ResumeTiming();
        // What a click on the folder's name does: list it, then open it.
        tree->EnsureListed(item);
        item->setExpanded(true);
        QApplication::processEvents();
        state.PauseTiming();
        if (item->childCount() != state.range(0))
            state.SkipWithError("not every subfolder was listed");
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFolder)->ArgName("subfolders")->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReopenFolder(benchmark::State& state)
{
    const WideFolder& folder = Folder(static_cast<int>(state.range(0)));
    auto tree = ShownTree(folder);
    QTreeWidgetItem* item = tree->topLevelItem(0);
    tree->EnsureListed(item);
    item->setExpanded(true);
    QApplication::processEvents();
    for (auto _ : state) {
        item->setExpanded(false);
        // Opened again, it is listed again: every child found already there.
        item->setExpanded(true);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ReopenFolder)->ArgName("subfolders")->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TickAndUntickFolder(benchmark::State& state)
{
    const WideFolder& folder = Folder(static_cast<int>(state.range(0)));
    auto tree = ShownTree(folder);
    QTreeWidgetItem* item = tree->topLevelItem(0);
    tree->EnsureListed(item);
    item->setExpanded(true);
    tree->setCurrentItem(item);
    QApplication::processEvents();
    for (auto _ : state) {
        tree->OnSelectBranch();
        QApplication::processEvents();
        tree->OnDeselectBranch();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TickAndUntickFolder)
    ->ArgName("subfolders")
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
