-- Temporary seed; replaced by the generated built-in library.
create table tb_music (
  type integer,
  id text unique,
  [index] integer,
  title text,
  hotkey text,
  src text not null,
  backcolor text,
  forecolor text,
  favorite integer,
  user integer
);
insert into tb_music values (1, 'B0000001', 1, '哈哈大笑', 'A', 'laugh.ogg', '#FECF0F', '#000000', 1, 0);
