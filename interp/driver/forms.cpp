// Keeping the lines' forms.
#include "driver/forms.h"

#include <cstdlib>
#include <cstring>

#include "platform/process.h"

namespace kel {

// A text whose form lines of that text share, and the form's number.
struct FormSlot {
    // Points into the text given to keepForm, which is not copied, so that text must live as long
    // as the slots.
    const char* text;
    std::uint8_t size;
    // 0 marks a free slot, which is why form numbers begin at 1.
    std::uint32_t form;
};

namespace {

template <typename T>
T* zeroedArray(std::size_t count) {
    auto* array = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (array == nullptr) failOutOfMemory();
    return array;
}

// Only while a form is built: the texts are hashed to find a form that
// lines of the same text share.
std::uint32_t textHash(std::string_view text) {
    // 32-bit FNV-1a; the product wraps modulo 2^32, as unsigned arithmetic defines.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

// Linear probing: gives the slot that holds this text, or else the first free one on its path, and
// the caller tells them apart by form. The search for a new text ends only at a free slot, so the
// table must never be full.
FormSlot* slotFor(FormSlot* slots, std::uint32_t mask, std::string_view text) {
    for (std::uint32_t i = textHash(text) & mask;; i = (i + 1) & mask) {
        FormSlot& slot = slots[i];
        if (slot.form == 0) return &slot;
        if (slot.size == text.size() && std::memcmp(slot.text, text.data(), text.size()) == 0) return &slot;
    }
}

void growSlots(Interp& in) {
    // The capacity stays a power of two (64, 128, 256), so that masking a hash always gives a
    // valid index.
    const std::uint32_t capacity = in.formSlotMask == 0 ? 64 : 2 * (in.formSlotMask + 1);
    auto* slots = zeroedArray<FormSlot>(capacity);
    for (std::uint32_t i = 0; in.formSlots != nullptr && i <= in.formSlotMask; ++i) {
        const FormSlot& old = in.formSlots[i];
        // Each text is placed anew, because the wider mask can change where its search begins.
        if (old.form != 0) *slotFor(slots, capacity - 1, {old.text, old.size}) = old;
    }
    std::free(in.formSlots);
    in.formSlots = slots;
    in.formSlotMask = capacity - 1;
}

}  // namespace

LineForm* sharedForm(Interp& in, std::string_view text) {
    if (in.formSlots == nullptr) return nullptr;
    const FormSlot* slot = slotFor(in.formSlots, in.formSlotMask, text);
    return slot->form == 0 ? nullptr : in.formList[slot->form];
}

void keepForm(Interp& in, std::uint32_t n, std::string_view text, LineForm* form, bool share) {
    std::uint32_t number = 0;
    FormSlot* slot = nullptr;
    if (share) {
        // Must come before the lookup, as growing moves the slots. Without a table both sides are
        // 0, so the first shared form makes one; with 64 slots (mask 63) it grows once 32 texts
        // are held, 64 >= 63.
        if (in.formSharing * 2 >= in.formSlotMask) growSlots(in);
        slot = slotFor(in.formSlots, in.formSlotMask, text);
        number = slot->form;
    }
    if (number == 0) {
        // The next number must lie below the capacity: with 64 entries, number 63 still fits, and
        // the form after it doubles the list to 128.
        if (in.formCount + 1 >= in.formCapacity) {
            std::uint32_t capacity = in.formCapacity == 0 ? 64 : 2 * in.formCapacity;
            auto* list = static_cast<LineForm**>(std::realloc(in.formList, capacity * sizeof(LineForm*)));
            if (list == nullptr) failOutOfMemory();
            in.formList = list;
            in.formCapacity = capacity;
        }
        number = ++in.formCount;  // number 0 is "none"
        in.formList[number] = form;
        if (slot != nullptr) {
            *slot = FormSlot{text.data(), static_cast<std::uint8_t>(text.size()), number};
            ++in.formSharing;
        }
    }
    std::uint32_t*& page = in.formPages[n >> kFormPageBits];
    // The page of zeros stands for every page not yet written to, so the first write gives this
    // one its own.
    if (page == in.emptyFormPage) page = zeroedArray<std::uint32_t>(kFormPageMask + 1);
    page[n & kFormPageMask] = number;
}

void startForms(Interp& in) {
    const std::uint32_t pages = (in.lineCount >> kFormPageBits) + 1;
    in.formPages = zeroedArray<std::uint32_t*>(pages);
    in.emptyFormPage = zeroedArray<std::uint32_t>(kFormPageMask + 1);
    for (std::uint32_t i = 0; i < pages; ++i) in.formPages[i] = in.emptyFormPage;
    in.formCapacity = 64;
    in.formList = zeroedArray<LineForm*>(in.formCapacity);  // number 0: none
}

void releaseForms(Interp& in) {
    if (in.formPages != nullptr) {
        for (std::uint32_t i = 0; i <= (in.lineCount >> kFormPageBits); ++i) {
            // Pages never written to all point at the one shared block, which is freed once, after
            // the loop.
            if (in.formPages[i] != in.emptyFormPage) std::free(in.formPages[i]);
        }
    }
    std::free(in.emptyFormPage);
    in.emptyFormPage = nullptr;
    std::free(in.formPages);
    std::free(in.formList);
    std::free(in.formSlots);
    in.formPages = nullptr;
    in.formList = nullptr;
    in.formSlots = nullptr;
    in.formCount = in.formCapacity = in.formSharing = in.formSlotMask = 0;
    arenaRelease(in.forms);
    arenaRelease(in.scratchForms);
}

}  // namespace kel
