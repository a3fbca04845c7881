// The lock's mutex as another copy finds it while this one holds it: whoever made it, a copy
// of any user and any integrity level may wait on it and release it, and nothing more. Wine
// does not check a mutex's descriptor when it is opened, so the descriptor is read back and
// its grants are checked instead.
#include <gtest/gtest.h>

#include <winternl.h>

#include <cstdint>
#include <string>

#include "platform/handles_win.h"
#include "platform/runtime/lock.h"
#include "platform/runtime/gbk_win.h"

namespace {

constexpr DWORD kWaitAndRelease = SYNCHRONIZE | MUTEX_MODIFY_STATE;

// A name of this test's own: no switch of another test ever meets it.
std::string LockName() { return "Global\\Tarnoviq.LockTest." + std::to_string(GetCurrentProcessId()); }

bool IsWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type) {
    BYTE known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof known;
    return CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known);
}

// The one entry of a list; null when the list is missing or holds another number of them.
const ACE_HEADER* OnlyEntry(PACL list) {
    void* entry = nullptr;
    if (!list || list->AceCount != 1 || !GetAce(list, 0, &entry)) return nullptr;
    return static_cast<const ACE_HEADER*>(entry);
}

class LockSecurity : public ::testing::Test {
protected:
    void SetUp() override {
        std::uint32_t code = 0;
        lock_ = rt::TakeLock(LockName().c_str(), 0, code);
        ASSERT_TRUE(lock_) << "code " << code;
        // READ_CONTROL comes with being the mutex's owner, whatever its DACL grants.
        mutex_.reset(OpenMutexW(READ_CONTROL, FALSE, rt::win::Wide(LockName().c_str()).c_str()));
        ASSERT_TRUE(mutex_) << "error " << GetLastError();
        PSECURITY_DESCRIPTOR read = nullptr;
        ASSERT_EQ(GetSecurityInfo(mutex_.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION,
                                  nullptr, nullptr, &dacl_, &label_, &read),
                  static_cast<DWORD>(ERROR_SUCCESS));
        descriptor_.reset(read);
    }

    // The descriptor as text, for a failure's message. The label is asked for as part of the
    // SACL: Wine's converter writes nothing for LABEL_SECURITY_INFORMATION.
    std::string Text() const {
        LPWSTR text = nullptr;
        if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor_.get(), SDDL_REVISION_1,
                                                                  DACL_SECURITY_INFORMATION | SACL_SECURITY_INFORMATION,
                                                                  &text, nullptr))
            return "(not convertible)";
        const ::win::unique_local owned(text);
        return "descriptor \"" + rt::win::Gbk(text) + "\"";
    }

    rt::Lock lock_;
    ::win::unique_handle mutex_;
    ::win::unique_local descriptor_;
    PACL dacl_ = nullptr;   // both inside descriptor_; null when it has none
    PACL label_ = nullptr;
};

TEST_F(LockSecurity, GrantsEveryoneWaitingAndReleasingAndNothingMore) {
    const ACE_HEADER* entry = OnlyEntry(dacl_);
    ASSERT_NE(entry, nullptr) << "the DACL holds more or less than one entry; " << Text();
    EXPECT_EQ(entry->AceType, ACCESS_ALLOWED_ACE_TYPE) << Text();
    EXPECT_EQ(entry->AceFlags, 0) << Text();
    const auto* allowed = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(entry);
    EXPECT_EQ(allowed->Mask, kWaitAndRelease) << Text();
    EXPECT_TRUE(IsWellKnown(const_cast<DWORD*>(&allowed->SidStart), WinWorldSid)) << "not Everyone; " << Text();
}

// The low label puts the mutex at or below every copy but an untrusted one, and its
// no-write-up keeps from that one only what the mutex type counts as writing: Windows' own
// mapping of the type's generic rights says which.
TEST_F(LockSecurity, LetsCopiesOfEveryIntegrityLevelWaitAndRelease) {
    const ACE_HEADER* entry = OnlyEntry(label_);
    ASSERT_NE(entry, nullptr) << "no single label; " << Text();
    EXPECT_EQ(entry->AceType, SYSTEM_MANDATORY_LABEL_ACE_TYPE) << Text();
    const auto* label = reinterpret_cast<const SYSTEM_MANDATORY_LABEL_ACE*>(entry);
    EXPECT_EQ(label->Mask, static_cast<DWORD>(SYSTEM_MANDATORY_LABEL_NO_WRITE_UP)) << Text();
    EXPECT_TRUE(IsWellKnown(const_cast<DWORD*>(&label->SidStart), WinLowLabelSid)) << "not the low level; " << Text();

    alignas(8) BYTE type_buffer[1024];
    ASSERT_EQ(NtQueryObject(mutex_.get(), ObjectTypeInformation, type_buffer, sizeof type_buffer, nullptr), 0);
    const auto* type = reinterpret_cast<const OBJECT_TYPE_INFORMATION*>(type_buffer);
    const DWORD withheld_below = type->GenericMapping.GenericWrite;
    const ACE_HEADER* grant = OnlyEntry(dacl_);
    ASSERT_NE(grant, nullptr) << Text();
    EXPECT_EQ(reinterpret_cast<const ACCESS_ALLOWED_ACE*>(grant)->Mask & ~withheld_below, kWaitAndRelease)
        << "no-write-up withholds 0x" << std::hex << withheld_below;
}

}  // namespace
