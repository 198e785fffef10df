#pragma once

#include <cstdint>

// What the gadget form tells its host: the methods of the IDLK_GadgetEvents sink, each called when
// the form sees the same-named event. The component shell adapts the host's sink to this.
class TDLK_GadgetEventsSink {
public:
    virtual ~TDLK_GadgetEventsSink() = default;
    virtual void OnActivate() = 0;
    virtual void OnClick() = 0;
    virtual void OnCreate() = 0;
    virtual void OnDblClick() = 0;
    virtual void OnDestroy() = 0;
    virtual void OnDeactivate() = 0;
    // The host may change the key, or set it to 0 to swallow it.
    virtual void OnKeyPress(std::int16_t& Key) = 0;
    virtual void OnPaint() = 0;
};
