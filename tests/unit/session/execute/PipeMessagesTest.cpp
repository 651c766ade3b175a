#include "session/execute/PipeMessages.h"

#include "tests/NarrowText.h"

#include <gtest/gtest.h>

#include <msi.h>

namespace {

TEST(PipeMessages, AnInstallerMessageGoesAsOneTextAndOnlyThatTextReadsAsOne)
{
    const PipeMessage messages[] = {
        {0x0A000000, false, L"1: 2 2: 10 "},
        {0x01000034, true, L"Disk full: C:"},
        {0xFFFFFFFF, true, L""},
        {0x04000000, false, L"?.=:42"},
    };
    for (const PipeMessage& message : messages) {
        const std::wstring text = EncodePipeMessage(message);
        EXPECT_EQ(DecodePipeMessage(text), message) << Narrow(text);
    }
    EXPECT_EQ(EncodePipeMessage({0x0A000000, false, L"x"}), L"167772160.x");
    EXPECT_EQ(EncodePipeMessage({0x0A000000, true, L"x"}), L"167772160?x");
    for (const wchar_t* text : {L"", L"CLOSE", L"167772160", L"167772160:x", L"?x", L"4294967296?x", L"=2"})
        EXPECT_FALSE(DecodePipeMessage(text)) << Narrow(text);
}

TEST(PipeMessages, MessagesThatDoNotWaitTravelSeveralToAPipeMessage)
{
    std::wstring batch;
    AppendToPipeBatch(batch, L"167772160.1: 2 2: 10 ");
    EXPECT_EQ(SplitPipeBatch(batch), (std::vector<std::wstring>{L"167772160.1: 2 2: 10 "}));
    AppendToPipeBatch(batch, L"150994944.File: a.txt");
    AppendToPipeBatch(batch, L"CLOSE");
    EXPECT_EQ(SplitPipeBatch(batch),
              (std::vector<std::wstring>{L"167772160.1: 2 2: 10 ", L"150994944.File: a.txt", L"CLOSE"}));
}

TEST(PipeMessages, AChangedAnswerIsToldApartFromAReply)
{
    EXPECT_EQ(DecodeChangedAnswer(EncodeChangedAnswer(IDCANCEL)), IDCANCEL);
    EXPECT_EQ(DecodeChangedAnswer(EncodeChangedAnswer(-1)), -1);
    for (const wchar_t* text : {L"2", L"=", L"=2x", L""})
        EXPECT_FALSE(DecodeChangedAnswer(text)) << Narrow(text);
}

TEST(PipeMessages, OnlyProgressActionTextsAndInformationAskNothingOfTheUser)
{
    for (UINT type : {INSTALLMESSAGE_INFO, INSTALLMESSAGE_ACTIONSTART, INSTALLMESSAGE_ACTIONDATA, INSTALLMESSAGE_PROGRESS})
        EXPECT_TRUE(AsksNothingOfTheUser(type | MB_OK)) << std::hex << type;
    for (UINT type : {INSTALLMESSAGE_FATALEXIT, INSTALLMESSAGE_ERROR, INSTALLMESSAGE_WARNING, INSTALLMESSAGE_USER,
                      INSTALLMESSAGE_FILESINUSE, INSTALLMESSAGE_RESOLVESOURCE, INSTALLMESSAGE_OUTOFDISKSPACE,
                      INSTALLMESSAGE_COMMONDATA, INSTALLMESSAGE_SHOWDIALOG, static_cast<INSTALLMESSAGE>(0x19000000)})
        EXPECT_FALSE(AsksNothingOfTheUser(type)) << std::hex << type;
}

}  // namespace
