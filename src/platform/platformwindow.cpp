#include "platform/platformwindow.h"

#include <cmath>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "graphics/image/image.h"

PlatformWindow::PlatformWindow()
{
    m_keyRepeatTimer.restart();
}

int PlatformWindow::modifierBitsOf(uint8_t key)
{
    switch(key) {
        case Fw::KeyCtrl: return Fw::KeyboardCtrlModifier;
        case Fw::KeyAlt: return Fw::KeyboardAltModifier;
        case Fw::KeyShift: return Fw::KeyboardShiftModifier;
        case Fw::KeyMeta: return Fw::KeyboardMetaModifier;
        default: return 0;
    }
}

void PlatformWindow::setModifiers(int modifiers)
{
    m_inputEvent.modifiers = modifiers;
    m_modifiers = modifiers;
}

void PlatformWindow::modifyModifiers(int bits, bool set)
{
    setModifiers(set ? (m_inputEvent.modifiers | bits) : (m_inputEvent.modifiers & ~bits));
}

void PlatformWindow::firePress(uint8_t key, int64_t now)
{
    KeyState& state = m_keyStates[key];
    m_inputEvent.reset(Fw::KeyPressInputEvent);
    m_inputEvent.key = key;
    // Held for hours the tick count would not fit; the event field is 32 bits by design.
    m_inputEvent.repeatTicks = static_cast<int32_t>(now - state.firstPressTicks);
    fireInputEvent();
}

void PlatformWindow::pressKey(uint8_t key)
{
    if(key == Fw::KeyUnknown || key >= Fw::KeyCount)
        return;
    if(const int bits = modifierBitsOf(key)) {
        modifyModifiers(bits, true);
        return;
    }
    KeyState& state = m_keyStates[key];
    // Native auto-repeat is ignored: repeats come from processKeyRepeats alone.
    if(state.pressed)
        return;
    state.pressed = true;
    state.lastRepeatTicks = -1;

    m_inputEvent.reset(Fw::KeyDownInputEvent);
    m_inputEvent.key = key;
    if(!m_onInputEvent)
        return;
    fireInputEvent();

    const int64_t now = g_clock.millis();
    state.firstPressTicks = now;
    state.lastRepeatTicks = now;
    firePress(key, now);
}

void PlatformWindow::releaseKey(uint8_t key)
{
    if(key == Fw::KeyUnknown || key >= Fw::KeyCount)
        return;
    if(const int bits = modifierBitsOf(key)) {
        modifyModifiers(bits, false);
        return;
    }
    // Keypad keys are only keys while Num Lock is off, so they cannot outlive its change.
    if(key == Fw::KeyNumLock) {
        for(uint8_t pad = Fw::KeyNumpad0; pad <= Fw::KeyNumpad9; ++pad)
            releaseKey(pad);
    }
    KeyState& state = m_keyStates[key];
    if(!state.pressed)
        return;
    state.pressed = false;
    if(!m_onInputEvent)
        return;
    m_inputEvent.reset(Fw::KeyUpInputEvent);
    m_inputEvent.key = key;
    fireInputEvent();
}

void PlatformWindow::releaseAllKeys()
{
    for(int key = 0; key < Fw::KeyCount; ++key) {
        if(m_keyStates[key].pressed)
            releaseKey(static_cast<uint8_t>(key));
    }
    setModifiers(0);
    m_mouseButtonBits = 0;
}

void PlatformWindow::processKeyRepeats()
{
    if(m_keyRepeatTimer.ticksElapsed() < KeyRepeatInterval)
        return;
    m_keyRepeatTimer.restart();
    const int64_t now = g_clock.millis();
    for(int key = 0; key < Fw::KeyCount; ++key) {
        KeyState& state = m_keyStates[key];
        if(!state.pressed || now - state.lastRepeatTicks < state.delay)
            continue;
        if(m_onInputEvent)
            firePress(static_cast<uint8_t>(key), now);
        state.lastRepeatTicks = now;
    }
}

void PlatformWindow::updateUnmaximizedCoords()
{
    if(m_maximized || m_fullscreen)
        return;
    m_unmaximizedPos = m_position.load();
    m_unmaximizedSize = m_size.load();
}

void PlatformWindow::fireInputEvent()
{
    if(m_onInputEvent)
        m_onInputEvent(m_inputEvent);
}

void PlatformWindow::fireKeyText(uint8_t character)
{
    if(character < 32)
        return;
    m_inputEvent.reset(Fw::KeyTextInputEvent);
    m_inputEvent.text.assign(1, static_cast<char>(character));
    fireInputEvent();
}

void PlatformWindow::pressMouseButton(Fw::MouseButton button)
{
    m_inputEvent.reset(Fw::MousePressInputEvent);
    m_inputEvent.mouseButton = button;
    m_mouseButtonBits.fetch_or(1u << button);
    fireInputEvent();
}

void PlatformWindow::releaseMouseButton(Fw::MouseButton button)
{
    m_inputEvent.reset(Fw::MouseReleaseInputEvent);
    m_inputEvent.mouseButton = button;
    fireInputEvent();
    g_dispatcher.addEvent([this, button] { m_mouseButtonBits.fetch_and(~(1u << button)); });
}

void PlatformWindow::fireMouseWheel(Fw::MouseWheelDirection direction)
{
    m_inputEvent.reset(Fw::MouseWheelInputEvent);
    m_inputEvent.wheelDirection = direction;
    m_inputEvent.mouseButton = Fw::MouseMidButton;
    fireInputEvent();
}

void PlatformWindow::fireMouseMove(const Point& nativePosition)
{
    // A zero, negative or NaN density (scripts set it) would make the conversion undefined.
    float density = m_displayDensity;
    if(!(density > 0.0f) || !std::isfinite(density))
        density = 1.0f;
    const Point logical(static_cast<int>(nativePosition.x / density), static_cast<int>(nativePosition.y / density));
    m_inputEvent.reset(Fw::MouseMoveInputEvent);
    m_inputEvent.mouseDelta = logical - m_inputEvent.mousePosition;
    m_inputEvent.mousePosition = logical;
    m_mousePosition = logical;
    fireInputEvent();
}

void PlatformWindow::notifyInputListeners(bool wasKeyEvent)
{
    if(!wasKeyEvent && m_inputEvent.modifiers == 0)
        return;
    std::vector<InputEventCallback> listeners;
    {
        std::lock_guard guard(m_listenersMutex);
        listeners = m_inputListeners;
    }
    for(const auto& listener : listeners)
        listener(m_inputEvent);
}

void PlatformWindow::addInputListener(InputEventCallback listener)
{
    std::lock_guard guard(m_listenersMutex);
    m_inputListeners.push_back(std::move(listener));
}

bool PlatformWindow::isMouseButtonPressed(uint8_t button) const
{
    const uint32_t bits = m_mouseButtonBits;
    if(button == Fw::MouseNoButton)
        return bits != 0;
    return button < 32 && (bits & (1u << button)) != 0;
}

void PlatformWindow::setKeyDelay(uint8_t key, uint8_t delay)
{
    if(key < Fw::KeyCount)
        m_keyStates[key].delay = delay;
}

void PlatformWindow::setDisplayDensity(float density)
{
    if(m_displayDensity.load() == density)
        return;
    m_displayDensity = density;
    updateDisplayDensity();
}

int PlatformWindow::loadMouseCursor(const std::string& file, const Point& hotSpot)
{
    const ImagePtr image = Image::load(file);
    if(!image) {
        g_logger.errorFormatted("unable to load cursor image file {}", file);
        return -1;
    }
    if(image->getBpp() != 4) {
        g_logger.error("The cursor image must have 4 channels");
        return -1;
    }
    return createMouseCursor(image, hotSpot);
}
