// The ten built-in languages as a user meets them: with no language chosen,
// the usage box, the "Preparing..." window and a wizard page speak the
// system's language, or the built-in one of its primary language. Wine takes it from LANG when it starts, and a program
// it starts keeps it, so the test build runs this test once in each of the
// ten languages, and the test checks the language it runs in.
#include "core/Handle.h"
#include "tests/NarrowText.h"
#include "tests/e2e/ServedSetupTest.h"
#include "tests/e2e/SetupFiles.h"
#include "tests/harness/ChildProcess.h"
#include "tests/harness/Wait.h"
#include "tests/harness/Window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kPreparingText = 1001;
constexpr int kListPage = 1002;
constexpr int kPageTitle = 1052;
constexpr int kNext = 12324;
constexpr UINT kGetCurrentPage = WM_USER + 118;
// The probe's own name, in the system's language.
const std::wstring kProduct = ProductNameOf(ExecutableFolder() + L"\\setup_ui_probe.exe");

struct Language {
    LANGID id;
    const wchar_t* usageStart;
    std::wstring optionsCaption;
    std::wstring title;
    const wchar_t* preparing;
    const wchar_t* listTitle;
};

const Language kLanguages[] = {
    {0x409, L"Command Line:\ndemo [options]", L"demo Options", kProduct + L" Setup", L"Preparing...",
     L"Prerequisites"},
    {0x407, L"Befehlszeile:\ndemo [Optionen]", L"demo - Optionen", L"Installation von " + kProduct,
     L"Vorbereitung...", L"Voraussetzungen"},
    {0x40C, L"Ligne de commande :\ndemo [options]", L"Options de demo", L"Installation de " + kProduct,
     L"Préparation...", L"Prérequis"},
    {0xC0A, L"Línea de comandos:\ndemo [opciones]", L"Opciones de demo", L"Instalación de " + kProduct,
     L"Preparando...", L"Requisitos previos"},
    {0x410, L"Riga di comando:\ndemo [opzioni]", L"Opzioni di demo", L"Installazione di " + kProduct,
     L"Preparazione in corso...", L"Prerequisiti"},
    {0x416, L"Linha de comando:\ndemo [opções]", L"Opções de demo", L"Instalação do " + kProduct,
     L"Preparando...", L"Pré-requisitos"},
    {0x419, L"Командная строка:\ndemo [параметры]", L"Параметры demo", L"Установка " + kProduct,
     L"Подготовка...", L"Необходимые компоненты"},
    {0x411, L"コマンド ライン:\ndemo [オプション]", L"demo のオプション", kProduct + L" セットアップ",
     L"準備しています...", L"必須コンポーネント"},
    {0x804, L"命令行:\ndemo [选项]", L"demo 选项", kProduct + L" 安装程序", L"正在准备...", L"必备组件"},
    {0x412, L"명령줄:\ndemo [옵션]", L"demo 옵션", kProduct + L" 설치", L"준비 중...", L"필수 구성 요소"},
};

// A setup whose one prerequisite is missing, so the wizard opens on its list.
class SystemLanguage : public ServedSetupTest {
protected:
    SystemLanguage() : ServedSetupTest(L"system-language-test", {L"setup.exe", L"product.msi"}) {}

    void SetUp() override
    {
        ServedSetupTest::SetUp();
        WriteIni(work_ / L"setup.ini", L"[GeneralOptions]\nProductName=Languages fixture\nOptions=h\n"
                                       L"[PREREQUISITES]\nApp1=Tool\n"
                                       L"[Tool]\nSetupFile=tool.exe\nSearchType1=0\nSearchString1=" +
                                           (work_ / L"absent.dll").wstring() + L"\nVerMin1=1.0\n");
        fs::copy_file(fs::path(ExecutableFolder()) / L"fixtures" / L"bootstrapper" / L"good" / L"setup.exe", work_ / L"demo.exe");
    }
};

std::optional<Window> WaitForListPage(const ChildProcess& setup)
{
    std::optional<Window> found;
    WaitUntil(
        [&] {
            for (const Window& window : TopLevelWindows(setup.Id(), {.className = L"#32770"})) {
                DWORD_PTR page = 0;
                if (window.Child(kNext) &&
                    ::SendMessageTimeoutW(window.Handle(), kGetCurrentPage, 0, 0, SMTO_ABORTIFHUNG, 5000, &page) &&
                    page && Window(reinterpret_cast<HWND>(page)).Child(kListPage))
                    found = Window(reinterpret_cast<HWND>(page));
            }
            return found.has_value() || setup.HasExited();
        });
    return found;
}

TEST_F(SystemLanguage, ShowsInTheUsageBoxPreparingAndTheWizard)
{
    // The built-in language of the user's primary language (Spanish for
    // es-MX, German for de-AT), else English.
    const LANGID system = ::GetUserDefaultLangID();
    const auto found = std::find_if(std::begin(kLanguages), std::end(kLanguages), [&](const Language& language) {
        return PRIMARYLANGID(language.id) == PRIMARYLANGID(system);
    });
    const Language& language = found == std::end(kLanguages) ? kLanguages[0] : *found;
    {
        ChildProcess help((work_ / L"demo.exe").wstring(), {.arguments = L"/?"});
        std::optional<MessageBoxWindow> box = WaitForMessageBox(help);
        ASSERT_TRUE(box) << Narrow(DescribeWindows(help));
        EXPECT_EQ(box->caption, language.optionsCaption);
        EXPECT_TRUE(box->text.starts_with(language.usageStart)) << Narrow(box->text);
        ASSERT_TRUE(box->Press(IDOK));
        EXPECT_EQ(help.WaitForExit(kStateTimeout), 0u);
    }
    {
        const std::wstring event = L"BuiltInLanguagesEnd" + std::to_wstring(::GetCurrentProcessId());
        UniqueKernelHandle end(::CreateEventW(nullptr, TRUE, FALSE, event.c_str()));
        ChildProcess probe(ExecutableFolder() + L"\\setup_ui_probe.exe",
                           {.arguments = L"/show 220 /wait " + event});
        const auto preparing = WaitForWindow(probe, {.className = L"#32770", .caption = language.title});
        ASSERT_TRUE(preparing) << Narrow(DescribeWindows(probe));
        EXPECT_TRUE(WaitForText(*preparing->Child(kPreparingText), language.preparing))
            << Narrow(preparing->Child(kPreparingText)->Text());
        ::SetEvent(end.Get());
        EXPECT_EQ(probe.WaitForExit(kStateTimeout), 0u);
    }
    {
        ChildProcess setup((work_ / L"setup.exe").wstring(), {.arguments = L"/qn"});
        const std::optional<Window> page = WaitForListPage(setup);
        ASSERT_TRUE(page) << Narrow(DescribeWindows(setup));
        EXPECT_TRUE(WaitForText(*page->Child(kPageTitle), language.listTitle))
            << Narrow(page->Child(kPageTitle)->Text());
        ASSERT_TRUE(Window(::GetParent(page->Handle())).Child(IDCANCEL)->Click());
        EXPECT_TRUE(setup.WaitForExit(kStateTimeout)) << Narrow(DescribeWindows(setup));
    }
}

}  // namespace
