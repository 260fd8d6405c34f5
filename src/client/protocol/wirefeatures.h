/*
 * Gives names to numbered game features whose state decides which optional fields a record on the
 * wire has, so that code reading or writing those records can test a feature by name instead of by
 * number.
 */
#pragma once

#include "client/game/gamefeatures.h"

// The game features that change the records of things, creatures and tiles on the wire.
namespace wire {

// The number is what identifies a feature and the name is merely local to this namespace, so a
// constant can be renamed freely but its number must match the one the feature is switched on by.
constexpr auto CreatureEmblems = Krv::GameFeature(14);
constexpr auto TileEnvironment = Krv::GameFeature(13);
constexpr auto ItemAnimationPhase = Krv::GameFeature(15);
constexpr auto MapMovePosition = Krv::GameFeature(31);
constexpr auto CreatureTypeAndMark = Krv::GameFeature(41);
constexpr auto LooktypeU16 = Krv::GameFeature(42);
constexpr auto CreatureIcons = Krv::GameFeature(54);
constexpr auto ContainerQuickLoot = Krv::GameFeature(83);
constexpr auto ContainerObtain = Krv::GameFeature(84);
constexpr auto ItemPodium = Krv::GameFeature(85);
constexpr auto ItemTier = Krv::GameFeature(86);
constexpr auto ItemCharges = Krv::GameFeature(87);
constexpr auto ItemDuration = Krv::GameFeature(88);
constexpr auto PodiumLookTypeEx = Krv::GameFeature(89);
constexpr auto ItemShader = Krv::GameFeature(101);
constexpr auto CreatureShader = Krv::GameFeature(102);
constexpr auto CreatureAttachedEffects = Krv::GameFeature(103);
constexpr auto ContainerKinds = Krv::GameFeature(106);
constexpr auto ItemDecoKit = Krv::GameFeature(112);
constexpr auto ItemTooltip = Krv::GameFeature(117);
constexpr auto TileAddStackPos = Krv::GameFeature(124);
constexpr auto CreaturePaperdolls = Krv::GameFeature(128);

} // namespace wire
