# The collection screens' tests sit one folder deeper, mirroring game/ui/collections.
axel_test_program(game/ui/collections axel_game)
