/*
 * Checks the name-based class registry: classes registered under a qualified name are created
 * either plain or with an owner, an unknown name is logged at error level and thrown, and asking
 * for the wrong class throws a cast error naming the base, the requested and the real type.
 */
#include "core/ULog.h"
#include "core/UMemoryLogAppender.h"
#include "core/URttiUtil.h"

#include <gtest/gtest.h>

namespace {
class TRttiPlain : public TObject {
    PD_CLASS(TRttiPlain)
};

class TRttiPart : public TComponent {
    PD_CLASS(TRttiPart)
public:
    explicit TRttiPart(TComponent* owner) : TComponent(owner) {}
};

class TRttiOther : public TObject {
    PD_CLASS(TRttiOther)
};

// The static flag keeps registration to once per process, whichever test runs first.
void RegisterOnce() {
    static bool done = false;
    if (!done) {
        TRttiUtil::Register<TRttiPlain>("URttiPlain.TRttiPlain");
        TRttiUtil::Register<TRttiPart>("URttiPart.TRttiPart");
        done = true;
    }
}
} // namespace

TEST(ClassRegistry, CreatesBothConstructionShapesByQualifiedName) {
    RegisterOnce();
    auto plain = TRttiUtil::CreateObject("URttiPlain.TRttiPlain");
    EXPECT_EQ(plain->ClassName(), "TRttiPlain");
    TRttiPart owner(nullptr);
    auto part = TRttiUtil::CreateComponentAs<TRttiPart>("URttiPart.TRttiPart", &owner);
    EXPECT_EQ(part->Owner(), &owner);
}

TEST(ClassRegistry, UnknownNameIsLoggedAndRaised) {
    TMemoryLogAppender log;
    log.SetErrorLevel();
    TLog::GetGlobalLogger()->AddAppender(&log);
    try {
        TRttiUtil::CreateObject("UNope.TNope");
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Can not find class type: UNope.TNope");
    }
    // Removed before checking, because the global logger outlives this stack appender.
    TLog::GetGlobalLogger()->RemoveAppender(&log);
    EXPECT_TRUE(log.GetText().endsWith("[error]\tCan not find class type: UNope.TNope"));
}

TEST(ClassRegistry, WrongClassGivesCastError) {
    RegisterOnce();
    try {
        TRttiUtil::CreateObjectAs<TRttiOther>("URttiPlain.TRttiPlain");
        ADD_FAILURE();
    } catch (const Exception& e) {
        // Plain objects are cast from TObject and components from TComponent; the message also
        // names the class actually created.
        EXPECT_EQ(e.Message(), "Cast Error: TObject to TRttiOther, Real type: TRttiPlain");
    }
    try {
        TRttiUtil::CreateComponentAs<TRttiOther>("URttiPart.TRttiPart", nullptr);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Cast Error: TComponent to TRttiOther, Real type: TRttiPart");
    }
}
