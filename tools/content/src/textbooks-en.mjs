// English game vocabulary for primary school, written by hand:
// [level title, words separated by spaces]; letters only, no spaces inside a word.
export const EN_BOOKS = {
  '3a': [
    ['Hello', 'hello hi goodbye bye name friend teacher student boy girl mum dad sister brother good morning afternoon evening night nice meet'],
    ['Colours', 'red blue green yellow black white orange pink purple brown grey colour crayon pencil pen ruler eraser book bag desk chair'],
    ['My Body', 'head face eye ear nose mouth hair arm hand leg foot finger toe neck back knee tooth body big small'],
    ['Animals', 'cat dog bird duck pig cow horse sheep rabbit monkey tiger lion panda bear elephant fish zoo farm animal tail'],
    ['At School', 'school class pencil box bag book pen ruler crayon eraser sharpener glue scissors paper desk chair board teacher read write draw sing'],
  ],
  '3b': [
    ['Numbers', 'one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen twenty how many count number'],
    ['Fruit', 'apple banana orange pear grape peach melon watermelon strawberry lemon mango fruit like want eat juice milk water bread egg'],
    ['Toys', 'toy ball doll kite car bus plane boat ship robot puzzle balloon box cap hat coat dress shoe sock shirt'],
    ['Where Is It', 'in on under near behind next room bed door window table sofa lamp picture clock wall floor home house garden'],
    ['My Family', 'family father mother brother sister grandpa grandma uncle aunt cousin baby man woman he she son daughter parents home love happy'],
  ],
  '4a': [
    ['My Classroom', 'classroom blackboard light computer fan wall floor clean open close window door picture map board seat wide new schoolbag notebook'],
    ['My Friends', 'friend tall short thin strong quiet friendly funny kind helpful clever polite long hair glasses boy girl best music sports football'],
    ['My Home', 'bedroom kitchen bathroom study room phone mirror bed sofa shelf fridge table key keys home house apartment garden yard clean cook'],
    ['Dinner', 'dinner lunch breakfast rice fish beef chicken noodles soup vegetable bread milk egg knife fork spoon chopsticks bowl plate hungry delicious'],
    ['Farm Animals', 'farm horse cow sheep goat hen duck goose pig dog cat tomato potato carrot green beans onion garden field farmer tractor apple'],
  ],
  '4b': [
    ['My School', 'school library playground garden gym office teacher classroom art music computer floor first second third lesson class hall canteen homework'],
    ['Time', 'time clock hour minute half morning noon afternoon evening night early late breakfast lunch dinner bed school hurry ready quick'],
    ['Weather', 'weather sunny rainy cloudy windy snowy hot cold warm cool rain snow wind sun cloud storm outside inside umbrella temperature'],
    ['Shopping', 'shop buy sell price cost money yuan dollar cheap expensive pretty beautiful nice size small large shirt skirt jacket scarf gloves'],
    ['Clothes', 'clothes shirt skirt dress coat jacket sweater jeans pants shorts socks shoes boots hat cap scarf gloves pajamas belt pocket'],
  ],
  '5a': [
    ['What Is He Like', 'young old funny kind strict polite helpful shy clever hardworking quiet active friendly lazy smart tall short strong thin principal'],
    ['My Week', 'monday tuesday wednesday thursday friday saturday sunday week weekend today tomorrow yesterday often sometimes usually always never homework housework wash'],
    ['Food and Drink', 'sandwich salad hamburger pizza tea coffee juice water vegetable potato tomato onion carrot beef chicken fresh healthy sweet salty spicy'],
    ['Nature Park', 'nature park forest river lake mountain hill bridge road tree flower grass house village city building path bench fountain picnic camp'],
    ['Robots and Machines', 'robot machine computer phone camera radio television engine wheel button screen battery power light sound speaker clever useful quick strong'],
  ],
  '5b': [
    ['My Day', 'wake get dress wash brush eat go walk ride drive climb swim play read write draw sing dance cook clean sleep'],
    ['Seasons', 'season spring summer autumn winter warm hot cool cold favourite because vacation holiday swim skate plant leaves picnic snowman kite'],
    ['Months', 'january february march april may june july august september october november december month birthday party festival date first second'],
    ['Animals Around', 'fly jump walk run swim climb eat sleep drink play ant rabbit elephant kangaroo bee butterfly frog snake tiger eagle'],
    ['Feelings', 'happy sad angry afraid worried tired excited proud surprised bored nervous calm kind brave lonely hungry thirsty sleepy well ill'],
  ],
  '6a': [
    ['Getting Around', 'bus train plane ship subway bike taxi car walk foot ride fast slow stop traffic light street crossing left right straight'],
    ['Places', 'museum cinema hospital bookstore post science park zoo supermarket restaurant school bank station airport hotel library farm factory office'],
    ['Hobbies', 'hobby reading dancing singing drawing swimming running skating cooking hiking fishing collecting stamps puzzles chess piano violin guitar camera diary'],
    ['Jobs', 'job doctor nurse teacher farmer driver cook police pilot singer dancer writer artist scientist engineer worker postman factory businessman coach'],
    ['Healthy Life', 'healthy exercise sleep early breakfast fruit vegetable water teeth brush wash hands medicine doctor dentist rest walk jog stretch fresh'],
  ],
  '6b': [
    ['Growing Up', 'grow older younger taller shorter stronger heavier thinner bigger smaller longer last past ago before now change child adult grandparent'],
    ['Last Weekend', 'stayed watched washed cleaned cooked played visited listened helped worked went saw ate drank read made took had bought slept'],
    ['Trips', 'trip travel visit holiday camera photo map ticket hotel beach sea island mountain lake desert journey souvenir suitcase passport tour'],
    ['Future', 'future dream plan hope wish become learn study grow hard work university graduate science space planet world peace help change'],
    ['The World', 'world country city map china canada australia england america france japan russia egypt india ocean continent north south east west'],
  ],
  '0': [
    ['Everyday Words', 'yes no please thank sorry welcome excuse help water food home school family friend happy love good great fine okay sure wait'],
    ['Around Town', 'street road corner park shop market bank hospital station airport hotel school library cinema museum bridge tower square garden gate'],
    ['Computer Words', 'computer keyboard mouse screen window file folder print save open close copy paste delete search click type email internet password'],
    ['Numbers and Time', 'zero hundred thousand million first second third half quarter minute hour today tonight tomorrow yesterday week month year calendar clock'],
  ],
};
